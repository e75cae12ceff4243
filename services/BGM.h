#pragma once
// The music: one track played from its start, then again after its length plus a pause of
// 10 to 59 whole seconds. Every PlayBGM call schedules its own repetition; a track whose file
// is still on its way starts when it lands, and its repetition counts from then.
#include <cstdint>
#include <random>
#include <string>

#include "engine/Node.h"

class AudioClip;

// The music's audio source: the engine's single music output playing one clip. Muting keeps
// it playing silently, so the track keeps its position.
class MusicSource {
  public:
    explicit MusicSource(std::string clipName = "bgm") : m_clipName(std::move(clipName)) {}

    const AudioClip* clip();
    const std::string& clipName() const { return m_clipName; }
    // Its file is being fetched (the clip plays silence until it lands).
    bool awaited();
    void Play();
    bool mute() const;
    void SetMute(bool mute);
    // Seconds of the clip (0 when its file is missing).
    float length();

  private:
    std::string m_clipName;
};

class BGM : public Node {
  public:
    static constexpr int32_t kMinPause = 10;  // seconds, inclusive
    static constexpr int32_t kMaxPause = 59;  // seconds, inclusive

    BGM();
    ~BGM() override;

    void PlayBGM();

    // The source is the sound manager's; set when the layout is built.
    MusicSource* m_audioBGM = nullptr;

    // Plays so far, and the pause drawn by the latest call (tests, debug overlays).
    int32_t playCount() const { return m_playCount; }
    int32_t lastPause() const { return m_lastPause; }
    // The pauses come from a generator of their own, so the music never shifts the game's
    // seeded draws.
    void SetSeed(uint32_t seed) { m_rng.seed(seed); }

  private:
    void ClipArrived(const AudioClip& clip, bool ok);

    std::minstd_rand m_rng{std::random_device{}()};
    int32_t m_playCount = 0;
    int32_t m_lastPause = 0;
    // Calls made while the track's file was on its way: their repetitions wait for it.
    int32_t m_waitingPlays = 0;
};
