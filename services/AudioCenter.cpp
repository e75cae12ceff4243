/*
 * Forwards sound calls to a single backend node that Awake picks, adopts as a child and
 * initialises. Until then plays and unloads do nothing and LoadSound answers 0. A factory has to
 * be set before Awake, which is the only place that reads it.
 */
#include "services/AudioCenter.h"

#include "engine/SceneManager.h"
#include "services/AudioCenterOthers.h"

namespace {
AudioCenter::BackendFactory& Factory() {
    static AudioCenter::BackendFactory f;
    return f;
}
}  // namespace

void AudioCenter::SetBackendFactory(BackendFactory factory) {
    Factory() = std::move(factory);
}

void AudioCenter::Awake() {
    std::unique_ptr<Node> backend = Factory() ? Factory()() : nullptr;
    // A cast of null gives null, so a missing factory, one that returns nothing and a node that is
    // no IAudioCenter all end with the engine's mixer.
    if (!dynamic_cast<IAudioCenter*>(backend.get()))
        backend = std::make_unique<AudioCenterOthers>();
    // Taken before the move below empties backend.
    audioCenter = dynamic_cast<IAudioCenter*>(backend.get());
    Adopt(std::move(backend), false);
    audioCenter->Init();
}

void AudioCenter::Start() {
    SceneManager::DontDestroyOnLoad(this);
}

int32_t AudioCenter::LoadSound(const std::string& soundName) {
    return audioCenter ? audioCenter->LoadSound(soundName) : 0;
}

void AudioCenter::PlaySound(int32_t soundID) {
    if (audioCenter) audioCenter->PlaySound(soundID);
}

void AudioCenter::PlaySound(int32_t soundID, float volume) {
    if (audioCenter) audioCenter->PlaySound(soundID, volume);
}

void AudioCenter::PlaySound(int32_t soundID, float leftVolume, float rightVolume, int32_t priority,
                            int32_t loop, float rate) {
    if (audioCenter) audioCenter->PlaySound(soundID, leftVolume, rightVolume, priority, loop, rate);
}

void AudioCenter::UnloadSound(int32_t soundId) {
    if (audioCenter) audioCenter->UnloadSound(soundId);
}
