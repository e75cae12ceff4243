/*
 * Checks when background music starts again, by stepping a simulated clock and counting plays. A
 * play draws a random pause in whole seconds and schedules the next one after the track's length
 * plus that pause. The tests therefore read the last pause right after a play, run until the count
 * goes up and compare the time that took. Seeds are fixed, so the draws repeat from run to run.
 * The last test swaps in a track whose file arrives late and drives the fetch by hand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "SoundFixture.h"
#include "engine/Resources.h"

namespace {

class BGMTest : public SoundFixture {
  protected:
    // Steps until the music has been started `count` times; answers the elapsed seconds.
    float RunUntilPlays(BGM& bgm, int count, float dt, float limit) {
        float t = 0;
        // Returns at the limit if the count is never reached, so callers check the count or
        // compare the answer with the limit.
        while (bgm.playCount() < count && t < limit) {
            Step(dt);
            t += dt;
        }
        return t;
    }
};

TEST_F(BGMTest, ReplaysAfterItsLengthPlusAPauseOfWholeSeconds) {
    SoundManager* sm = SoundManager::Instance();
    BGM& bgm = *sm->m_bgm;
    bgm.SetSeed(7);
    const float length = sm->m_bgmAudioSources->length();
    ASSERT_GT(length, 1.0f);

    constexpr float dt = 0.25f;
    sm->PlayBGM();
    ASSERT_EQ(bgm.playCount(), 1);
    for (int play = 2; play <= 4; ++play) {
        SCOPED_TRACE(play);
        // Read before time moves on, because the next play draws a new pause.
        const int pause = bgm.lastPause();
        EXPECT_GE(pause, BGM::kMinPause);
        EXPECT_LE(pause, BGM::kMaxPause);
        const float gap = length + static_cast<float>(pause);
        const float waited = RunUntilPlays(bgm, play, dt, 200);
        ASSERT_EQ(bgm.playCount(), play);
        EXPECT_GE(waited + 1e-3f, gap);
        // Time moves in steps of dt, so the play is noticed at the first step at or after the gap:
        // a gap of 40.1 shows up at 40.25. The small margin absorbs float rounding.
        EXPECT_LT(waited, gap + dt + 1e-3f);
    }
}

TEST_F(BGMTest, PausesCoverTenToFiftyNineSeconds) {
    BGM& bgm = *SoundManager::Instance()->m_bgm;
    bgm.SetSeed(11);
    int lo = 1000, hi = -1;
    for (int i = 0; i < 2000; ++i) {
        // Draws a pause on each call, so no time has to pass. With 2000 draws from fifty values
        // both ends turn up.
        bgm.PlayBGM();
        lo = std::min(lo, bgm.lastPause());
        hi = std::max(hi, bgm.lastPause());
    }
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 59);
}

TEST_F(BGMTest, EveryCallSchedulesItsOwnRepetition) {
    SoundManager* sm = SoundManager::Instance();
    BGM& bgm = *sm->m_bgm;
    const float length = sm->m_bgmAudioSources->length();
    sm->PlayBGM();
    sm->PlayBGM();
    ASSERT_EQ(bgm.playCount(), 2);
    // Both calls come back within the longest pause after the track's end.
    RunUntilPlays(bgm, 4, 0.5f, length + BGM::kMaxPause + 1.0f);
    EXPECT_EQ(bgm.playCount(), 4);
}

TEST_F(BGMTest, MusicStartsFromTheBeginningEvenWhenMuted) {
    data().isBGMOn(false);
    SoundManager* sm = SoundManager::Instance();
    sm->PlayBGM();
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_TRUE(Audio::musicMute());
    EXPECT_EQ(Audio::musicClip(), sm->m_bgmAudioSources->clip());
    EXPECT_EQ(Audio::musicClip()->name(), "bgm");
}

// The browser fetches the music while the game runs: the first call plays silence, nothing
// repeats while the file is on its way, a failed fetch is asked for again a pause later, and
// once the file lands the track plays and repeats after its length plus a pause.
TEST_F(BGMTest, ATrackStillOnItsWayRepeatsOnlyOnceItHasLanded) {
    namespace fs = std::filesystem;
    const std::string shipped = Resources::PathOf("Sounds/bgm.ogg");
    const std::string oldRoot = Resources::root();
    const fs::path root =
        fs::temp_directory_path() / ("orrivale-bgm-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    Resources::SetRoot(root.string());
    int asked = 0;
    // Stands in for the fetch: it counts requests for the late track and answers true for any .ogg
    // file, so the track is awaited instead of missing.
    Audio::SetFileRequester([&](std::string_view rel) {
        asked += rel == "Sounds/late.ogg";
        return rel.ends_with(".ogg");
    });
    SoundManager* sm = SoundManager::Instance();
    BGM& bgm = *sm->m_bgm;
    MusicSource late("late");
    MusicSource* const shippedSource = bgm.m_audioBGM;
    bgm.m_audioBGM = &late;
    bgm.SetSeed(5);

    constexpr float dt = 0.5f;
    bgm.PlayBGM();
    EXPECT_EQ(bgm.playCount(), 1);
    EXPECT_TRUE(late.awaited());
    // Reaching the limit means that no play happened. Steps of 0.5 add up exactly in a float, so
    // the two can be compared for equality.
    EXPECT_EQ(RunUntilPlays(bgm, 2, dt, BGM::kMaxPause + 20.0f), BGM::kMaxPause + 20.0f);
    EXPECT_EQ(bgm.playCount(), 1);

    Audio::FileArrived("Sounds/late.ogg", false);
    const int pause = bgm.lastPause();
    EXPECT_NEAR(RunUntilPlays(bgm, 2, dt, 200), static_cast<float>(pause), dt + 1e-3f);
    // Once for the first play and once for the attempt after the failed fetch.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(late.awaited());
    EXPECT_EQ(RunUntilPlays(bgm, 3, dt, BGM::kMaxPause + 20.0f), BGM::kMaxPause + 20.0f);

    // The file has to be in place before its arrival is announced, since the track is loaded and
    // played at that point.
    fs::copy_file(shipped, root / "Sounds" / "late.ogg");
    Audio::FileArrived("Sounds/late.ogg", true);
    EXPECT_FALSE(late.awaited());
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Audio::musicClip(), late.clip());
    const float gap = late.length() + static_cast<float>(bgm.lastPause());
    ASSERT_GT(late.length(), 1.0f);
    // The start on arrival is not counted as a play: the count is still 2, so reaching 3 takes a
    // full gap.
    const float waited = RunUntilPlays(bgm, 3, dt, 300);
    EXPECT_EQ(bgm.playCount(), 3);
    EXPECT_GE(waited + 1e-3f, gap);
    EXPECT_LT(waited, gap + dt + 1e-3f);

    // late is a local variable, and the requester refers to the local asked, so both are detached
    // before they go out of scope.
    bgm.m_audioBGM = shippedSource;
    Audio::SetFileRequester(nullptr);
    Resources::SetRoot(oldRoot);
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
