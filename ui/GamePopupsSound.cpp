/*
 * Forwards each call to the SoundManager singleton and keeps no state; PlayButton goes through
 * PlaySFX.
 */
#include "ui/GamePopupsSound.h"

namespace GamePopupsSound {

void PlaySFX(SoundManager::SFX_TYPE type) {
    SoundManager::Instance()->PlaySFX(type);
}

void PlayButton() {
    PlaySFX(SoundManager::SFX_TYPE::BUTTON);
}

void SetForceMute(bool isMute) {
    SoundManager::Instance()->SetForceMute(isMute);
}

}  // namespace GamePopupsSound
