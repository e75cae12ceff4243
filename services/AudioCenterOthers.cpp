/*
 * Maps hashed names to loaded clips and plays them as one-shots; unknown ids and plays before Init
 * are silently ignored.
 */
#include "services/AudioCenterOthers.h"

#include "engine/Audio.h"

void AudioCenterOthers::Init() {
    audioSource = true;
}

int32_t AudioCenterOthers::SoundId(std::string_view soundName) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    uint32_t h = 2166136261u;
    // Unsigned, so bytes above 127 in UTF-8 names hash alike whether or not the platform's char is
    // signed.
    for (unsigned char c : soundName) {
        h ^= c;
        h *= 16777619u;
    }
    // Ids can be negative: 2166136261, the hash of an empty name, becomes -2128831035.
    return static_cast<int32_t>(h);
}

int32_t AudioCenterOthers::LoadSound(const std::string& soundName) {
    int32_t id = SoundId(soundName);
    audioDic[id] = Audio::LoadClip(soundName);
    return id;
}

void AudioCenterOthers::UnloadSound(int32_t soundId) {
    auto it = audioDic.find(soundId);
    if (it == audioDic.end()) return;
    // The name is read from the clip, so this has to precede the erase that invalidates the
    // iterator.
    Audio::UnloadClip(it->second->name());
    audioDic.erase(it);
}

void AudioCenterOthers::PlaySound(int32_t soundID) {
    PlaySound(soundID, 1.0f);
}

void AudioCenterOthers::PlaySound(int32_t soundID, float volume) {
    if (!audioSource) return;
    auto it = audioDic.find(soundID);
    if (it == audioDic.end()) return;
    Audio::PlayOneShot(it->second, volume);
}

// Both sides are averaged into one volume: left 1.0 and right 0.5 play at 0.75.
void AudioCenterOthers::PlaySound(int32_t soundID, float leftVolume, float rightVolume, int32_t,
                                  int32_t, float) {
    // The engine's one-shots have no panning, priority, looping or rate.
    PlaySound(soundID, (leftVolume + rightVolume) * 0.5f);
}
