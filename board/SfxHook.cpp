/*
 * Hands the sound type unchanged to CoreLink, adding no checks.
 */
#include "board/SfxHook.h"

namespace SfxHook {

void PlaySFX(SFX_TYPE type) {
    CoreLink::PlaySFX(type);
}

}  // namespace SfxHook
