#pragma once
// Where the puzzle core and the board views play their effects. The app routes them to
// SoundManager with SetSoundSink; headless runs and tests leave it unset, so no audio device
// is touched, and the last sounds stay readable for tests.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/SfxType.h"

namespace CoreLink {

using SFX_TYPE = SfxType;

void PlaySFX(SFX_TYPE type);
void SetSoundSink(std::function<void(SFX_TYPE)> sink);
std::vector<SFX_TYPE>& PlayedSounds();  // the last sounds played, for tests

}  // namespace CoreLink
