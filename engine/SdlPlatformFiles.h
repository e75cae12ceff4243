#pragma once
// SDL's answers to the engine core's platform questions (PlatformFiles): the base and
// preference paths and the phone's packaged assets through SDL_RWops.
namespace SdlPlatformFiles {
// Idempotent; call before the first resource or data path is asked for.
void Install();
}  // namespace SdlPlatformFiles
