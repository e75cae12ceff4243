#pragma once
// The popups' way to the sound service: button and celebration effects, and the music's
// forced mute while the continue and result popups are up.
#include "services/SoundManager.h"

namespace GamePopupsSound {

void PlaySFX(SoundManager::SFX_TYPE type);
void PlayButton();
void SetForceMute(bool isMute);

}  // namespace GamePopupsSound
