/*
 * Checks when the background music comes back. Each PlayBGM starts the track and draws a pause in
 * whole seconds, and the track starts again once its length plus that pause has passed. The tests
 * step time by hand and watch playCount and lastPause, with a fixed seed where the drawn values
 * matter. Muting silences the track but does not stop it from being started.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SoundFixture.h"

namespace {

class BGMTest : public SoundFixture {
  protected:
    // Steps until the music has been started `count` times; answers the elapsed seconds.
    float RunUntilPlays(BGM& bgm, int count, float dt, float limit) {
        float t = 0;
        // The limit ends the loop when the music does not come back, so the caller must check
        // playCount afterwards before it trusts the time returned.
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
        // Read before time is stepped, because the next start draws a new pause and replaces this
        // one.
        const int pause = bgm.lastPause();
        EXPECT_GE(pause, BGM::kMinPause);
        EXPECT_LE(pause, BGM::kMaxPause);
        const float gap = length + static_cast<float>(pause);
        const float waited = RunUntilPlays(bgm, play, dt, 200);
        ASSERT_EQ(bgm.playCount(), play);
        EXPECT_GE(waited + 1e-3f, gap);
        // Time moves in steps of dt, so a start is noticed up to one step late. A gap of 70.1
        // seconds is seen at 70.25, which must stay below 70.35. The 1e-3 absorbs rounding in the
        // summed floats.
        EXPECT_LT(waited, gap + dt + 1e-3f);
    }
}

TEST_F(BGMTest, PausesCoverTenToFiftyNineSeconds) {
    BGM& bgm = *SoundManager::Instance()->m_bgm;
    bgm.SetSeed(11);
    int lo = 1000, hi = -1;
    // With 50 possible values, 2000 draws make it practically certain that both ends turn up, and
    // the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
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
    // The second call does not cancel the repetition set up by the first. Two starts now and one
    // repetition from each make four.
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

}  // namespace
