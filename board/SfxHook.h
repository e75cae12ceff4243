#pragma once
// The effects' and the HUD's way to the sound service. Until the sound service is wired in,
// sounds go through the puzzle core's bridge, so the whole board scene switches over in one
// place.
#include "core/CoreLink.h"

namespace SfxHook {

using SFX_TYPE = CoreLink::SFX_TYPE;

void PlaySFX(SFX_TYPE type);

}  // namespace SfxHook
