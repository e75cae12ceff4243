#pragma once
// Effects played by the engine's mixer: each loaded sound is the clip "Sounds/<name>", its id
// a hash of the name, and every play is a one-shot on the engine's shared effect output.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Node.h"
#include "services/IAudioCenter.h"

class AudioClip;

class AudioCenterOthers : public Node, public IAudioCenter {
  public:
    AudioCenterOthers() : Node("AudioCenterOthers") {}

    void Init() override;
    void PlaySound(int32_t soundID) override;
    void PlaySound(int32_t soundID, float volume) override;
    void PlaySound(int32_t soundID, float leftVolume, float rightVolume, int32_t priority,
                   int32_t loop, float rate) override;
    int32_t LoadSound(const std::string& soundName) override;
    void UnloadSound(int32_t soundId) override;

    // The id LoadSound answers for a name: the same name always gives the same id.
    static int32_t SoundId(std::string_view soundName);
    bool hasSource() const { return audioSource; }
    size_t loadedCount() const { return audioDic.size(); }

  private:
    // Set by Init: plays go to the engine's effect output only once the source exists.
    bool audioSource = false;
    std::unordered_map<int32_t, const AudioClip*> audioDic;
};
