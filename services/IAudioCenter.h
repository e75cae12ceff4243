#pragma once
// A sound-effect backend: loads effects by base name and plays them by the id it answered.
// Android plays through the platform's sound pool; other builds play in the engine.
#include <cstdint>
#include <string>

class IAudioCenter {
  public:
    virtual ~IAudioCenter() = default;

    virtual void Init() = 0;
    virtual void PlaySound(int32_t soundID) = 0;
    virtual void PlaySound(int32_t soundID, float volume) = 0;
    virtual void PlaySound(int32_t soundID, float leftVolume, float rightVolume, int32_t priority,
                           int32_t loop, float rate) = 0;
    virtual int32_t LoadSound(const std::string& soundName) = 0;
    virtual void UnloadSound(int32_t soundId) = 0;
};
