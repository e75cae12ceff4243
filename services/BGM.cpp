#include "services/BGM.h"

#include "engine/Audio.h"

const AudioClip* MusicSource::clip() {
    // A cache lookup once loaded; also reloads the data after the audio output was reopened.
    return Audio::LoadMusic(m_clipName);
}

void MusicSource::Play() {
    Audio::PlayMusic(clip(), false);
}

bool MusicSource::mute() const {
    return Audio::musicMute();
}

void MusicSource::SetMute(bool mute) {
    Audio::SetMusicMute(mute);
}

float MusicSource::length() {
    return clip()->length();
}

void BGM::PlayBGM() {
    if (!m_audioBGM) return;
    m_audioBGM->Play();
    ++m_playCount;
    m_lastPause = std::uniform_int_distribution<int32_t>(kMinPause, kMaxPause)(m_rng);
    Invoke([this] { PlayBGM(); }, m_audioBGM->length() + static_cast<float>(m_lastPause));
}
