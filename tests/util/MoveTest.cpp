/*
 * Drives the move routines with a hand-stepped clock and checks where the target stands, and how
 * often the completion callback ran, after a given number of frames. Start advances the clock and
 * runs the routine up to its first wait, so some checks come before any Step; each Step then
 * resumes it. Tests that need a second routine in the same frame call StartRoutine on a node
 * directly, which leaves the frame time as it was. The MovePaths tests need no clock and check
 * control points, lengths and evaluated points of Bezier paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Random.h"
#include "tests/util/FrameClock.h"
#include "util/Move.h"

using Util::BezierArray;
using Util::Move;
using E = Util::EasingCurve::EASING_TYPE;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class MoveTest : public ::testing::Test {
  protected:
    // Declared before target, because target's initialiser already adds a child to clock.root.
    FrameClock clock;
    Node* target = clock.root.AddChild<Node>("target");
    int done = 0;
    // The callback captures the fixture, so it may only run while the fixture lives; the
    // FrameClock destructor stops the routines before done goes out of reach.
    Util::OnComplete complete() {
        return [this] { ++done; };
    }
};

}  // namespace

TEST_F(MoveTest, BySpeedPlacesTheStartThenFinishesInTheFrameItArrives) {
    clock.Start(
        Move::MoveBySpeed(target, {0, 0, 0}, {4, 0, 0}, false, false, 4, E::linear, complete()),
        0.25f);
    // The speed form only places the start here; the 0.25 s of the starting frame moves nothing.
    EXPECT_EQ(target->localPosition(), (Vector3{0, 0, 0}));
    clock.Step(0.25f);
    EXPECT_EQ(target->localPosition(), (Vector3{1, 0, 0}));
    // At speed 4 a frame covers 4 * 0.25 = 1 unit, so these two frames end at x = 3, still short
    // of the goal.
    clock.Steps(2, 0.25f);
    EXPECT_EQ(done, 0);
    clock.Step(0.25f);
    EXPECT_EQ(target->localPosition(), (Vector3{4, 0, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, BySpeedWithoutDistanceCompletesOnTheFirstResumption) {
    // Start and end coincide, so the travel time is zero; completion still waits for the first
    // Step instead of running inside Start.
    clock.Start(Move::MoveBySpeed(target, {2, 3, 0}, {2, 3, 0}, true, false, 5, E::easeOutCubic,
                                  complete()),
                0.1f);
    EXPECT_EQ(done, 0);
    clock.Step(0.1f);
    EXPECT_EQ(target->position(), (Vector3{2, 3, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, ZeroSpeedJumpsToTheEnd) {
    // The speed is 0, which gives no usable travel time; the routine must end at the goal instead
    // of waiting forever.
    clock.Start(
        Move::MoveBySpeed(target, {0, 0, 0}, {3, 0, 0}, false, false, 0, E::linear, complete()),
        0.1f);
    clock.Step(0.1f);
    EXPECT_EQ(target->localPosition(), (Vector3{3, 0, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, PointBySpeedReportsStartStepsAndEnd) {
    std::vector<Vector3> points;
    clock.Start(Move::MoveBySpeed(
                    {0, 0, 0}, {0, 2, 0}, 4, [&](Vector3 p) { points.push_back(p); }, complete()),
                0.25f);
    clock.Steps(2, 0.25f);
    // The start comes from Start, then 4 * 0.25 = 1 unit per frame. The end appears twice: once as
    // the last step and once as the closing report, so a receiver must accept a repeated point.
    EXPECT_EQ(points, (std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}}));
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, DelayedBySpeedWaitsOnRealTimeWhenAsked) {
    Time::timeScale = 0;  // scaled time stands still
    clock.Start(Move::MoveBySpeed(target, {0, 0, 0}, {1, 0, 0}, false, true, 0.5f, 2, E::linear,
                                  complete()),
                0.25f);
    clock.Steps(2, 0.25f);  // the delay ends at t = 0.75: start placed
    EXPECT_EQ(done, 0);
    // The distance of 1 at speed 2 takes 0.5 s, which is two frames of real time.
    clock.Steps(2, 0.25f);
    EXPECT_EQ(target->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, DelayedByTimeWaitsOnScaledTimeEvenWhenStepsAreUnscaled) {
    Time::timeScale = 0;
    // The trailing true puts the steps on real time, but not the 0.5 s delay before them.
    clock.Start(
        Move::MoveByTime(target, {0, 0, 0}, {1, 0, 0}, false, 0.5f, 1, E::linear, complete(), true),
        0.25f);
    // 20 * 0.25 = 5 s of real time pass, far more than the delay, yet nothing moves while scaled
    // time stands still.
    clock.Steps(20, 0.25f);
    EXPECT_EQ(target->localPosition(), (Vector3{0, 0, 0}));
    Time::timeScale = 1;
    clock.Steps(2, 0.25f);  // the delay ends, then the first (real-time) step
    EXPECT_EQ(target->localPosition(), (Vector3{0.25f, 0, 0}));
    EXPECT_EQ(done, 0);
}

TEST_F(MoveTest, ByTimeStepsAtOnceAndCompletesAFrameAfterArriving) {
    clock.Start(Move::MoveByTime(target, {0, 0, 0}, {0, 4, 0}, true, 1, E::linear, complete()),
                0.5f);
    // Unlike the speed form, the time form takes a step inside Start: 0.5 s of a 1 s move over 4
    // units gives y = 2.
    EXPECT_EQ(target->position(), (Vector3{0, 2, 0}));
    clock.Step(0.5f);
    EXPECT_EQ(target->position(), (Vector3{0, 4, 0}));
    // The target has arrived, but the callback waits for the next resumption.
    EXPECT_EQ(done, 0);
    clock.Step(0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, ByTimeStillCompletesWhenItsTargetIsDestroyed) {
    // The routine belongs to another node, so destroying the target does not stop it along with
    // its owner.
    Node* owner = clock.root.AddChild<Node>("owner");
    // Start would put the routine on the root, so the frame time is set by hand here.
    Time::Advance(0.25f);
    owner->StartRoutine(
        Move::MoveByTime(target, {0, 0, 0}, {1, 0, 0}, false, 1, E::linear, complete()));
    target->Destroy();
    EXPECT_EQ(done, 0);
    clock.Step(0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(MoveTest, CurveForms) {
    // A curve that overshoots: clamped for the speed form, free for the time form.
    Util::AnimationCurve over = Util::AnimationCurve::Linear(0, 0, 1, 2);
    // The curve gives 2 * 0.75 = 1.5 in the first frame, which the speed form limits to 1.
    clock.Start(Move::MoveBySpeed(target, {0, 0, 0}, {1, 0, 0}, false, 1, over, complete()), 0.75f);
    EXPECT_EQ(target->localPosition().x, 1.0f);
    Node* other = clock.root.AddChild<Node>("other");
    // Started without another Advance, it sees the same 0.75 s frame and keeps the overshoot: x =
    // 1.5.
    clock.root.StartRoutine(Move::MoveByTime(other, {0, 0, 0}, {1, 0, 0}, false, 1, over));
    EXPECT_EQ(other->localPosition().x, 1.5f);
    clock.Steps(2, 0.75f);
    EXPECT_EQ(target->localPosition().x, 1.0f);
    // The time form finishes on the requested end point, not on the curve's final value of 2.
    EXPECT_EQ(other->localPosition().x, 1.0f);
    // Only the first routine was given a callback, so one completion is right for two routines.
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, ParabolaRisesToItsTopThenFallsOutOfThePlayArea) {
    target->SetLocalPosition({1, 2, 5});
    // The point is an offset from the start, not a position: the top lies at (1 + 1.56, 2 + 1.56).
    // Progress p grows by 0.25 a frame, the first of them inside Start.
    clock.Start(Move::MoveParabolaTopPoint(target, {1.56f, 1.56f, 0}, 1, false, complete()), 0.25f);
    // The starting z of 5 is dropped as soon as the routine runs.
    EXPECT_EQ(target->localPosition().z, 0.0f);
    clock.Steps(3, 0.25f);  // p = 1: the top
    ExpectNear(target->localPosition(), {1 + 1.56f, 2 + 1.56f, 0});
    float y = target->localPosition().y;
    clock.Step(0.25f);
    EXPECT_LT(target->localPosition().y, y);
    // y = 2 + 1.56 (2p - p^2) <= -10 from p = 3.99.
    int frames = 0;
    // The frame limit turns a routine that never completes into a failed check instead of a hang.
    while (!done && frames < 100) {
        clock.Step(0.25f);
        ++frames;
    }
    EXPECT_EQ(done, 1);
    EXPECT_LE(target->position().y, -10.0f);
    // The loop starts at p = 1.25. At p = 3.75 y is about -8.2 and at p = 4 about -10.5, so the
    // fall takes some 11 frames.
    EXPECT_GT(frames, 8);
}

TEST_F(MoveTest, BezierByTimeFollowsTheQuadraticCurve) {
    BezierArray path = Move::MakeBezierArray({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    clock.Start(Move::BezierMoveByTime(target, path, false, 1, complete()), 0.5f);
    // The weights at p = 0.5 are 1/4, 1/2 and 1/4: x = 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 * 2 = 1.
    EXPECT_EQ(target->localPosition(), (Vector3{1, 1, 0}));  // midpoint at p = 0.5
    clock.Step(0.5f);
    EXPECT_EQ(target->localPosition(), (Vector3{2, 0, 0}));
    EXPECT_EQ(done, 0);
    clock.Step(0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, BezierWithProgressReportsUnclampedPThenOne) {
    std::vector<std::pair<Vector3, float>> seen;
    BezierArray path = Move::MakeBezierArray({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    clock.Start(
        Move::BezierMoveByTime(
            path, 1, E::linear, [&](Vector3 p, float t) { seen.emplace_back(p, t); }, complete()),
        0.6f);
    // The second report has p = 0.6 + 0.6 = 1.2 while its point stays at the end of the path; a
    // closing report then gives exactly 1.
    clock.Steps(2, 0.6f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0].second, 0.6f);
    EXPECT_FLOAT_EQ(seen[1].second, 1.2f);
    ExpectNear(seen[1].first, {2, 0, 0});
    EXPECT_EQ(seen[2].second, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, BezierBySpeedMeasuresThePathFirst) {
    std::vector<Vector3> points;
    BezierArray path = Move::MakeBezierArray({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    clock.Start(Move::BezierMoveBySpeed(
                    path, 4, [&](Vector3 p) { points.push_back(p); }, complete()),
                0.25f);
    // Start already yields two points: the start of the path and the first step along it.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (Vector3{0, 0, 0}));
    ExpectNear(points[1], {1, 0, 0});  // 2 units at 4 per second: half way in 0.25 s
    clock.Steps(2, 0.25f);
    ExpectNear(points.back(), {2, 0, 0});
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, BezierBySpeedLimitsTheReportedProgress) {
    std::vector<float> progress;
    BezierArray path = Move::MakeBezierArray({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    clock.Start(Move::BezierMoveBySpeed(
                    target, path, true, 3, [&](float p) { progress.push_back(p); }, complete()),
                0.4f);
    // Progress is 0.4 * 3 / 2 = 0.6, then 1.2 limited to 1. The third frame adds no report, so two
    // values are expected.
    clock.Steps(3, 0.4f);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress[0], 0.6f);
    EXPECT_EQ(progress[1], 1.0f);
    ExpectNear(target->position(), {2, 0, 0});
    EXPECT_EQ(done, 1);
}

TEST_F(MoveTest, RandomPathsStartAndEndWhereAsked) {
    // A fixed seed makes the random control points the same on every run.
    Random::InitState(7);
    std::vector<Vector3> small, missile;
    clock.Start(
        Move::BezierMoveByTime({0, 0, 0}, {3, 6, 0}, 0.5f, [&](Vector3 p) { small.push_back(p); }),
        0.1f);
    clock.root.StartRoutine(Move::BezierMoveBySpeed({0, 0, 0}, {3, 6, 0}, 20,
                                                    [&](Vector3 p) { missile.push_back(p); }));
    // One second is enough for both: the first takes 0.5 s, and the second needs about half a
    // second at speed 20.
    clock.Steps(10, 0.1f);
    for (auto* pts : {&small, &missile}) {
        ASSERT_GE(pts->size(), 3u);
        EXPECT_EQ(pts->front(), (Vector3{0, 0, 0}));
        ExpectNear(pts->back(), {3, 6, 0});
    }
}

TEST(MovePaths, BuildersPlaceTheControlPoint) {
    Random::InitState(3);
    for (int i = 0; i < 50; ++i) {
        BezierArray s = Move::GetRandomBezierPosSmall({1, 2, 3}, {5, 10, 0});
        // A quadratic path is a triangle of rows with 3, 2 and 1 points; row 0 holds start,
        // control and end.
        ASSERT_EQ(s.size(), 3u);
        ASSERT_EQ(s[1].size(), 2u);
        ASSERT_EQ(s[2].size(), 1u);
        Vector3 c = s[0][1];
        EXPECT_TRUE(c.x == 1 || c.x == 5);
        // The rise is 8, so the control's y lies between 2 + 2.64 = 4.64 and 2 + 5.28 = 7.28.
        EXPECT_GE(c.y, 2 + 8 * 0.33f - 1e-5f);
        EXPECT_LE(c.y, 2 + 8 * 0.66f + 1e-5f);
        EXPECT_EQ(c.z, 3);
    }
    // One unit behind the start, two to the side.
    BezierArray m = Move::GetRandomBezierPosMissile({0, 0, 1}, {0, 5, 1});
    // Travel is along +y, so behind the start is y = -1, and the side taken is x = -2.
    ExpectNear(m[0][1], {-2, -1, 1});
    // From equals to: no direction, the control sits on the start.
    EXPECT_EQ(Move::GetRandomBezierPosMissile({1, 1, 0}, {1, 1, 0})[0][1], (Vector3{1, 1, 0}));
    // A control to either side of the chord, half its length away from it.
    BezierArray r = Move::GetRandomBezierPos({0, 0, 0}, {6, 0, 0});
    // The control sits beside the middle third of the chord, x from 2 to 4; its side is random,
    // hence the absolute value of y.
    EXPECT_GE(r[0][1].x, 2 - 1e-5f);
    EXPECT_LE(r[0][1].x, 4 + 1e-5f);
    EXPECT_NEAR(std::fabs(r[0][1].y), 3, 1e-5);
}

TEST(MovePaths, DistanceOfAStraightPathIsItsLength) {
    BezierArray line = Move::MakeBezierArray({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_NEAR(Move::GetBezierDistance(line), 2.0f, 1e-5);
    // Quadratic with control (1, 2): longer than the chord, shorter than the control polygon.
    BezierArray arch = Move::MakeBezierArray({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    float d = Move::GetBezierDistance(arch);
    // Two straight pieces through the midpoint (1, 1) would measure only about 2.83, so this bound
    // asks for finer sampling than that.
    EXPECT_GT(d, 2.9f);
    EXPECT_LT(d, 2 * std::sqrt(5.0f));
    // A cubic pyramid is evaluated level by level.
    BezierArray cubic = Move::MakeBezierArray({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // The cubic weights at 0.5 are 1/8, 3/8, 3/8, 1/8: x = 3/8 + 1/8 and y = 3/8 + 3/8.
    ExpectNear(Move::EvaluateBezier(cubic, 0.5f), {0.5f, 0.75f, 0});
    // Malformed arrays are tolerated.
    BezierArray bad{{{0, 0, 0}, {4, 0, 0}}};
    // With only a row of two points the result is plain interpolation: 0.25 * 4 = 1.
    ExpectNear(Move::EvaluateBezier(bad, 0.25f), {1, 0, 0});
    BezierArray empty;
    EXPECT_EQ(Move::GetBezierDistance(empty), 0.0f);
}

TEST_F(MoveTest, HomingSnapsOntoTheGoalAndKeepsItsZ) {
    target->SetPosition({0, 0, 4});
    std::vector<Vector2> dirs;
    clock.Start(Move::MoveCurveToMovingTarget(
                    target, Vector3{3, 0, 9}, {0, 1}, 2, 10, [&](Vector2 d) { dirs.push_back(d); },
                    complete()),
                0.1f);
    ASSERT_EQ(dirs.size(), 1u);
    // directTime 0.2: blend of (0, 1) and (3, 0), normalised.
    Vector2 blend{0.6f, 0.8f};
    EXPECT_NEAR(dirs[0].x, blend.x / blend.Length(), 1e-5);
    // The blend is 0.8 * (0, 1) + 0.2 * (3, 0) = (0.6, 0.8), already of length 1, so at speed 10 a
    // 0.1 s frame moves y by 0.8.
    EXPECT_NEAR(target->position().y, 0.1f * 10 * blend.y, 1e-5);
    clock.Steps(10, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(target->position(), (Vector3{3, 0, 4}));
}

TEST_F(MoveTest, HomingFollowsAMovingNode) {
    Node* goal = clock.root.AddChild<Node>("goal");
    goal->SetPosition({5, 5, 0});
    clock.Start(Move::MoveCurveToMovingTarget(target, goal, {1, 0}, 1, 8, nullptr, complete()),
                0.05f);
    for (int i = 0; i < 200 && !done; ++i) {
        // The goal runs at 1 unit per second against a speed of 8, so it can be caught. It moves
        // before the Step, so the snap lands on its current position.
        goal->SetPosition(goal->position() + Vector3{0.05f, 0, 0});
        clock.Step(0.05f);
    }
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(target->position().x, goal->position().x, 1e-5);
    EXPECT_NEAR(target->position().y, 5, 1e-5);

    // A goal that goes away ends the routine quietly.
    done = 0;
    Node* gone = clock.root.AddChild<Node>("gone");
    // At speed 1 the distance of 50 cannot be covered in three frames, so the routine can only end
    // here because its goal went away.
    gone->SetPosition({50, 0, 0});
    clock.Start(Move::MoveCurveToMovingTarget(target, gone, {1, 0}, 1, 1, nullptr, complete()),
                0.05f);
    gone->Destroy();
    clock.Steps(3, 0.05f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}
