#include "services/BGM.h"

#include <utility>

#include "engine/Audio.h"
#include "engine/AudioClip.h"

const AudioClip* MusicSource::clip() {
    // A cache lookup once loaded; also reloads the data after the audio output was reopened.
    return Audio::LoadMusic(m_clipName);
}

bool MusicSource::awaited() {
    return clip()->awaited();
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

BGM::BGM() : Node("BGM") {
    Audio::onClipArrived.Add([this](const AudioClip& clip, bool ok) { ClipArrived(clip, ok); },
                             this);
}

BGM::~BGM() {
    Audio::onClipArrived.Remove(this);
}

void BGM::PlayBGM() {
    if (!m_audioBGM) return;
    m_audioBGM->Play();
    ++m_playCount;
    m_lastPause = std::uniform_int_distribution<int32_t>(kMinPause, kMaxPause)(m_rng);
    // Timed from now, the repetition would come a pause after a track not yet heard.
    if (m_audioBGM->awaited()) {
        ++m_waitingPlays;
        return;
    }
    Invoke([this] { PlayBGM(); }, m_audioBGM->length() + static_cast<float>(m_lastPause));
}

void BGM::ClipArrived(const AudioClip& clip, bool ok) {
    if (m_waitingPlays == 0 || !m_audioBGM || clip.name() != m_audioBGM->clipName()) return;
    // Landed, the track has just started (Audio starts it); not fetched, it is asked for
    // again a pause from now, as a missing track is.
    const float wait = (ok ? clip.length() : 0.0f) + static_cast<float>(m_lastPause);
    for (int32_t i = std::exchange(m_waitingPlays, 0); i > 0; --i)
        Invoke([this] { PlayBGM(); }, wait);
}
