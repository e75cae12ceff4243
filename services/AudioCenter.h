#pragma once
// The one sound-effect backend of the run, behind IAudioCenter: the engine's mixer here; a
// phone build with a native sound pool hands its own backend in before the first use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/IAudioCenter.h"
#include "util/MonoSingleton.h"

class AudioCenter : public MonoSingleton<AudioCenter> {
  public:
    static constexpr std::string_view kClassName = "AudioCenter";
    // Builds the backend node the facade owns; empty means the engine's mixer.
    using BackendFactory = std::function<std::unique_ptr<Node>()>;

    AudioCenter() : MonoSingleton<AudioCenter>(std::string(kClassName)) {}

    static void SetBackendFactory(BackendFactory factory);

    int32_t LoadSound(const std::string& soundName);
    void PlaySound(int32_t soundID);
    void PlaySound(int32_t soundID, float volume);
    void PlaySound(int32_t soundID, float leftVolume, float rightVolume, int32_t priority,
                   int32_t loop, float rate);
    void UnloadSound(int32_t soundId);

    IAudioCenter* audioCenter = nullptr;

  protected:
    void Awake() override;
    void Start() override;
};
