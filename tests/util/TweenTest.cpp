/*
 * Checks tweens that run as routines, one step per frame, against the values they report or the
 * node they change. A frame clock advances time and runs the routines; its Start call already
 * performs the first step, so a value can be read as soon as it returns. Many tests use frames of
 * 0.25 or 0.5 s, which floats hold exactly, and so compare values without a tolerance. A finished
 * tween is recognised by its completion count or by the scheduler's count of running routines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/UIImage.h"
#include "tests/util/FrameClock.h"
#include "util/AnimationCurve.h"
#include "util/Tween.h"

using Util::AnimationCurve;
using Util::Tween;
using E = Util::EasingCurve::EASING_TYPE;

namespace {

// What a float tween reported, and in which frame it completed.
struct FloatLog {
    // Kept in call order, so a test can compare the whole history and not just the last value.
    std::vector<float> values;
    int completions = 0;
    // The callback captures this log by pointer, so the log must stay where it is for as long as
    // the tween may call it.
    Util::OnChangeFloat change() {
        return [this](float v) { values.push_back(v); };
    }
    Util::OnComplete complete() {
        return [this] { ++completions; };
    }
};

class TweenTest : public ::testing::Test {
  protected:
    FrameClock clock;
    FloatLog log;
};

}  // namespace

TEST_F(TweenTest, FirstValueIsOneFrameAlongAndTheExactEndFollowsAFrameLater) {
    // Four frames bring p to 0.25, 0.5, 0.75 and 1; the fifth reports 10 again and completes. That
    // makes five change calls for four frames of movement.
    clock.Start(Tween::TweenFloat(0, 10, 1, false, E::linear, log.complete(), log.change()), 0.25f);
    EXPECT_EQ(log.values, (std::vector<float>{2.5f}));
    clock.Steps(3, 0.25f);
    EXPECT_EQ(log.values, (std::vector<float>{2.5f, 5, 7.5f, 10}));
    EXPECT_EQ(log.completions, 0);  // p reached 1, but the end comes next frame
    clock.Step(0.25f);
    EXPECT_EQ(log.values, (std::vector<float>{2.5f, 5, 7.5f, 10, 10}));
    EXPECT_EQ(log.completions, 1);
    clock.Steps(3, 0.25f);
    EXPECT_EQ(log.values.size(), 5u);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(TweenTest, SixtyFramesPerSecondReportsRisingValuesThenTheEndOnceMore) {
    clock.Start(Tween::TweenFloat(0, 10, 1, false, E::linear, log.complete(), log.change()),
                1.0f / 60);
    clock.Steps(80, 1.0f / 60);
    // Sixty float additions of 1/60 may land just below or at 1, so one more step can be needed.
    // The last value is the repeated end.
    ASSERT_GE(log.values.size(), 61u);
    ASSERT_LE(log.values.size(), 62u);
    // The final pair is left out, because the end is reported twice and does not rise there.
    for (size_t i = 1; i + 1 < log.values.size(); ++i) EXPECT_GT(log.values[i], log.values[i - 1]);
    EXPECT_EQ(log.values[log.values.size() - 2], 10.0f);  // last stepped value, limited
    EXPECT_EQ(log.values.back(), 10.0f);
    EXPECT_EQ(log.completions, 1);
}

TEST_F(TweenTest, ZeroTimeShowsTheEndAtOnceAndFinishesNextFrame) {
    // Also with a still frame (dt = 0): a zero duration is never "not there yet".
    for (float dt : {0.25f, 0.0f}) {
        FloatLog l;
        // With dt = 0 a plain elapsed / duration would be 0 / 0, so the end value must not depend
        // on that division.
        clock.Start(Tween::TweenFloat(3, 8, 0, false, E::easeOutCubic, l.complete(), l.change()),
                    dt);
        EXPECT_EQ(l.values, (std::vector<float>{8}));
        clock.Step(dt);
        EXPECT_EQ(l.values, (std::vector<float>{8, 8}));
        EXPECT_EQ(l.completions, 1);
    }
}

TEST_F(TweenTest, UnscaledTimeIgnoresTheTimeScale) {
    Time::timeScale = 0.5f;
    FloatLog scaled;
    clock.Start(Tween::TweenFloat(0, 1, 1, false, E::linear, nullptr, scaled.change()), 0.25f);
    // Started directly on the root, without moving time again, so both tweens see the same frame:
    // 0.25 s unscaled, and 0.25 * 0.5 = 0.125 s scaled.
    clock.root.StartRoutine(Tween::TweenFloat(0, 1, 1, true, E::linear, nullptr, log.change()));
    EXPECT_EQ(scaled.values.back(), 0.125f);
    EXPECT_EQ(log.values.back(), 0.25f);
}

TEST_F(TweenTest, NullCallbacksStillRunToTheEnd) {
    int done = 0;
    clock.Start(Tween::TweenColor(
                    Color::white(), Color::clear(), 0.5f, E::linear, [&] { ++done; }, nullptr),
                0.25f);
    // The first of these frames brings p to 1, the second completes. The change callback is null
    // throughout and must not stop either.
    clock.Steps(2, 0.25f);
    EXPECT_EQ(done, 1);
    // No callbacks at all.
    clock.Start(Tween::TweenFloat(0, 1, 0.5f, false, E::linear, nullptr, nullptr), 0.25f);
    clock.Steps(3, 0.25f);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(TweenTest, CurveFormEndsOnTheCurvesLastValue) {
    // The curve ends at 0.5, so half time gives 2 + 4 * 0.25 = 3 and the end gives 2 + 4 * 0.5 =
    // 4. The completing frame repeats the curve's end as well.
    AnimationCurve half = AnimationCurve::Linear(0, 0, 1, 0.5f);
    clock.Start(Tween::TweenFloat(2, 6, 1, false, half, log.complete(), log.change()), 0.5f);
    clock.Steps(2, 0.5f);
    EXPECT_EQ(log.values, (std::vector<float>{3, 4, 4}));  // 2 + 4 * curve(1), not 6
    EXPECT_EQ(log.completions, 1);
}

TEST_F(TweenTest, StartDelayReportsStartAtOnceAndStepsAfterTheDelay) {
    clock.Start(Tween::TweenFloat(1, 3, 1, 0.5f, false, E::linear, log.complete(), log.change()),
                0.25f);
    EXPECT_EQ(log.values, (std::vector<float>{1}));
    clock.Step(0.25f);  // t = 0.5: the delay ends in this frame (started at t = 0.25)
    EXPECT_EQ(log.values.size(), 1u);
    clock.Step(0.25f);  // t = 0.75: first step
    // Tween time begins when the delay ends, at t = 0.5, so this frame is a quarter of the
    // duration: 1 + 2 * 0.25 = 1.5.
    EXPECT_EQ(log.values, (std::vector<float>{1, 1.5f}));
    clock.Steps(3, 0.25f);
    EXPECT_EQ(log.values, (std::vector<float>{1, 1.5f, 2, 2.5f, 3}));
    clock.Step(0.25f);
    EXPECT_EQ(log.values.back(), 3.0f);
    EXPECT_EQ(log.completions, 1);
}

TEST_F(TweenTest, StartDelayOnRealTimeIgnoresTheTimeScale) {
    Time::timeScale = 0;
    // At scale 0 neither the delay nor the tween would move on scaled time. Of the three further
    // frames, one ends the delay and two advance by 0.25 each.
    clock.Start(Tween::TweenFloat(0, 1, 1, 0.5f, true, E::linear, nullptr, log.change()), 0.25f);
    clock.Steps(3, 0.25f);
    EXPECT_EQ(log.values, (std::vector<float>{0, 0.25f, 0.5f}));  // scaled time stands still
}

// loopCount is passed to the tween as given and cycles is what should really run: counts below 1,
// such as 0 and -2, still give one cycle.
struct PingPongCount {
    int loopCount;
    int cycles;
};

class TweenPingPongCount : public ::testing::TestWithParam<PingPongCount> {};

// Each cycle is 4 frames of 0.25 s; the counted form ends on start, then completes.
TEST_P(TweenPingPongCount, RunsThatManyCyclesAndEndsOnStart) {
    FrameClock clock;
    FloatLog log;
    clock.Start(Tween::TweenFloatPingPong(0, 1, 1, GetParam().loopCount, E::linear, log.complete(),
                                          log.change()),
                0.25f);
    // Three cycles need 3 * 4 + 1 = 13 frames, so 40 leave room for a surplus cycle or a second
    // completion to show up.
    clock.Steps(40, 0.25f);
    std::vector<float> want;
    // p = 0.25, 0.5, 0.75 and 1 fold to 0.5, 1, 0.5 and 0. The single 0 added after the loop comes
    // with the completion.
    for (int c = 0; c < GetParam().cycles; ++c) want.insert(want.end(), {0.5f, 1, 0.5f, 0});
    want.push_back(0);
    EXPECT_EQ(log.values, want);
    EXPECT_EQ(log.completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, TweenPingPongCount,
                         ::testing::Values(PingPongCount{-2, 1}, PingPongCount{0, 1},
                                           PingPongCount{1, 1}, PingPongCount{3, 3}));

TEST_F(TweenTest, CountedPingPongShapesBeforeFolding) {
    // easeOutCubic passes 0.5 before a quarter of the cycle, so the folded value there is
    // already past the middle of its way back; at the middle of the cycle it is back at 0.25.
    clock.Start(Tween::TweenFloatPingPong(0, 1, 1, 1, E::easeOutCubic, nullptr, log.change()),
                0.25f);
    clock.Steps(1, 0.25f);
    ASSERT_GE(log.values.size(), 2u);
    // The eased 0.578125 is past the fold at 0.5 and counts back: 2 * (1 - 0.578125) = 0.84375.
    // Folding first, as the endless form does, would give 0.875.
    EXPECT_FLOAT_EQ(log.values[0], 2 * (1 - (1 - 0.421875f)));  // e = 1 - 0.75^3
    EXPECT_FLOAT_EQ(log.values[1], 0.25f);                      // e = 0.875
}

TEST_F(TweenTest, EndlessPingPongFoldsBeforeShapingAndShowsPastStartOnAnOverrun) {
    // 0.3 s frames over 1 s: the fourth step lands at p = 1.2, q = -0.4.
    clock.Start(Tween::TweenFloatPingPong(0, 1, 1, E::easeOutCubic, log.change()), 0.3f);
    clock.Steps(4, 0.3f);
    ASSERT_EQ(log.values.size(), 5u);
    EXPECT_FLOAT_EQ(log.values[0], 1 - 0.4f * 0.4f * 0.4f);    // q = 0.6
    // The way back is 2 - 2p, so p = 1.2 gives -0.4, and the easing carries that on to 1 - 2.744 =
    // -1.744. Neither step is limited at 0.
    EXPECT_NEAR(log.values[3], 1 - 1.4f * 1.4f * 1.4f, 1e-5);  // q = -0.4: below start
    // The overrun of 0.2 is dropped: the new cycle begins at p = 0.3 again, not at 0.5.
    EXPECT_FLOAT_EQ(log.values[4], log.values[0]);             // a new cycle at once
    clock.Steps(100, 0.3f);
    EXPECT_EQ(RoutineScheduler::Count(), 1u);
}

TEST_F(TweenTest, LoopingColorPingPongNeverCompletes) {
    int done = 0;
    std::vector<Color> seen;
    clock.Start(Tween::TweenColorPingPong(
                    Color::clear(), Color::white(), 1, true, E::linear, [&] { ++done; },
                    [&](Color c) { seen.push_back(c); }),
                0.25f);
    clock.Steps(40, 0.25f);
    EXPECT_EQ(done, 0);
    // One colour per frame, with no extra one between cycles. Index 1 is the middle of the first
    // cycle, index 3 its end and index 5 the middle of the second.
    ASSERT_EQ(seen.size(), 41u);
    EXPECT_EQ(seen[1], Color::white());
    EXPECT_EQ(seen[3], Color::clear());
    EXPECT_EQ(seen[5], Color::white());

    // Once: ends on start, then completes.
    FrameClock second;
    seen.clear();
    second.Start(Tween::TweenColorPingPong(
                     Color::clear(), Color::white(), 1, false, E::linear, [&] { ++done; },
                     [&](Color c) { seen.push_back(c); }),
                 0.25f);
    second.Steps(10, 0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back(), Color::clear());
}

TEST_F(TweenTest, CountedColorPingPongRunsItsCycles) {
    int done = 0;
    int frames = 0;
    clock.Start(Tween::TweenColorPingPong(
                    Color::clear(), Color::white(), 1, 2, E::linear, [&] { ++done; },
                    [&](Color) { ++frames; }),
                0.25f);
    clock.Steps(20, 0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(frames, 2 * 4 + 1);
}

TEST_F(TweenTest, ScaleAndRotateDriveTheTarget) {
    Node* target = clock.root.AddChild<Node>("target");
    int done = 0;
    clock.Start(
        Tween::TweenScale(target, Vector3::zero(), {2, 4, 1}, 1, E::linear, [&] { ++done; }), 0.5f);
    // Start has already applied half of the way, axis by axis.
    EXPECT_EQ(target->localScale(), (Vector3{1, 2, 0.5f}));
    clock.Step(0.5f);
    EXPECT_EQ(target->localScale(), (Vector3{2, 4, 1}));
    EXPECT_EQ(done, 0);
    clock.Step(0.5f);
    EXPECT_EQ(done, 1);

    AnimationCurve square({{0, 0, 0, 0}, {1, 1, 2, 0}});
    clock.Start(Tween::TweenRotate(target, Vector3::zero(), {0, 0, 90}, 1, square), 0.5f);
    // The expected value is asked of the curve itself, so this checks how the tween applies the
    // curve, not the curve's shape.
    EXPECT_FLOAT_EQ(target->localEulerAngles().z, 90 * square.Evaluate(0.5f));
    clock.Steps(2, 0.5f);
    EXPECT_EQ(target->localEulerAngles(), (Vector3{0, 0, 90}));
}

TEST_F(TweenTest, VectorBackOutOvershootsByOneTwentySeventh) {
    Node* target = clock.root.AddChild<Node>("target");
    clock.Start(Tween::TweenScale(target, Vector3::zero(), Vector3::one(), 3, E::easeOutBack),
                1.0f);
    clock.Step(1.0f);  // p = 2/3
    // The scale may pass its target before it settles. The common back easing with the constant
    // 1.70158 would give about 1.089 here, so this fixes the smaller overshoot of about 0.037.
    EXPECT_NEAR(target->localScale().x, 1 + 1.0 / 27, 1e-5);
}

TEST_F(TweenTest, ColorOfAnImage) {
    auto image = std::make_unique<UIImage>();
    clock.Start(Tween::TweenColorUIImage(image.get(), Color::white(), {0, 0, 0, 0}, 1, E::linear),
                0.5f);
    EXPECT_EQ(image->color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    // The first of these frames reaches the end colour; the second ends the routine, which is why
    // the count is 0.
    clock.Steps(2, 0.5f);
    EXPECT_EQ(image->color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(TweenTest, ScalePingPongPerAxis) {
    Node* target = clock.root.AddChild<Node>("target");
    int done = 0;
    // x rises and returns, y has no gap, z falls (holds its end through the cycle).
    clock.Start(Tween::TweenScalePingPong(target, {1, 1, 1}, {2, 1, 0.5f}, 1, false, E::linear,
                                          [&] { ++done; }),
                0.3f);
    EXPECT_FLOAT_EQ(target->localScale().x, 1.6f);
    EXPECT_EQ(target->localScale().y, 1.0f);
    // A falling axis does not glide: it shows its end from the first frame and returns to 1 only
    // with the completion.
    EXPECT_EQ(target->localScale().z, 0.5f);
    clock.Steps(3, 0.3f);  // p = 1.2: q = -0.4 reflects to 0.4
    // An overrun stays on the far side of start here, 1 + 0.4 = 1.4, where the endless float form
    // goes below it.
    EXPECT_NEAR(target->localScale().x, 1.4f, 1e-5);
    EXPECT_EQ(target->localScale().z, 0.5f);
    EXPECT_EQ(done, 0);
    clock.Step(0.3f);
    EXPECT_EQ(target->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, LoopingScalePingPongKeepsGoing) {
    Node* target = clock.root.AddChild<Node>("target");
    clock.Start(Tween::TweenScalePingPong(target, Vector3::one(), {3, 3, 3}, 1, true,
                                          AnimationCurve::Linear(0, 0, 1, 1)),
                0.25f);
    clock.Steps(40, 0.25f);
    // This is frame 41 at four frames a cycle, so p = 0.25, which folds to 0.5 and gives 1 + 2 *
    // 0.5 = 2.
    EXPECT_EQ(target->localScale(), (Vector3{2, 2, 2}));  // q = 0.5 of the eleventh cycle
    EXPECT_EQ(RoutineScheduler::Count(), 1u);
}

TEST_F(TweenTest, StopsWithoutCallbacksWhenTheOwnerOrTargetGoes) {
    Node* owner = clock.root.AddChild<Node>("owner");
    // Time is moved by hand, as the tween is started on owner and its first step should already
    // have 0.25 s to use.
    Time::Advance(0.25f);
    owner->StartRoutine(Tween::TweenFloat(0, 1, 1, false, E::linear, log.complete(), log.change()));
    clock.Step(0.25f);
    owner->SetActive(false);
    clock.Steps(10, 0.25f);
    // One value comes from the start and one from the single step; none follow once the owner is
    // inactive.
    EXPECT_EQ(log.values.size(), 2u);
    EXPECT_EQ(log.completions, 0);

    Node* target = clock.root.AddChild<Node>("target");
    clock.Start(
        Tween::TweenScale(target, Vector3::zero(), Vector3::one(), 1, E::linear, log.complete()),
        0.25f);
    // The tween was started through the clock and not on the target, so the loss of the target
    // alone has to end it. The count of 0 shows that no idle routine stays behind.
    target->Destroy();
    clock.Steps(10, 0.25f);
    EXPECT_EQ(log.completions, 0);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}
