// Running tweens and moves must not touch the heap from frame to frame. The global allocation
// functions of this test binary count while a scope asks them to.
#include <gtest/gtest.h>

#include "bench/AllocationCounter.h"
#include "tests/util/FrameClock.h"
#include "util/Move.h"
#include "util/Tween.h"

namespace {
using CountAllocations = AllocationCounter::Scope;
}  // namespace

using E = Util::EasingCurve::EASING_TYPE;

TEST(RoutineAllocation, RunningTweensAndMovesDoNotAllocatePerFrame) {
    FrameClock clock;
    Node* a = clock.root.AddChild<Node>("a");
    Node* b = clock.root.AddChild<Node>("b");
    Node* goal = clock.root.AddChild<Node>("goal");
    goal->SetPosition({100, 100, 0});
    float sink = 0;
    Color colour;
    // Captures larger than std::function's inline buffer: allocated once, when built.
    double big[4] = {1, 2, 3, 4};
    const float dt = 1.0f / 60;
    clock.Start(Util::Tween::TweenFloat(0, 1, 30, false, E::easeOutCubic, nullptr,
                                        [&sink, big](float v) { sink += v + (float)big[0]; }),
                dt);
    clock.root.StartRoutine(
        Util::Tween::TweenFloatPingPong(0, 1, 0.5f, E::linear, [&sink](float v) { sink += v; }));
    clock.root.StartRoutine(Util::Tween::TweenColorPingPong(Color::clear(), Color::white(), 0.7f,
                                                            true, E::easeInBack, nullptr,
                                                            [&colour](Color c) { colour = c; }));
    clock.root.StartRoutine(
        Util::Tween::TweenScalePingPong(a, Vector3::one(), {2, 2, 2}, 0.4f, true, E::easeOutBack));
    clock.root.StartRoutine(Util::Move::BezierMoveByTime(
        b, Util::Move::GetRandomBezierPosSmall({0, 0, 0}, {5, 9, 0}), false, 30.0f));
    clock.root.StartRoutine(
        Util::Move::MoveCurveToMovingTarget(a, goal, {1, 0}, 0.5f, 0.5f, nullptr, nullptr));
    clock.Steps(5, dt);
    const size_t running = RoutineScheduler::Count();

    long allocations = 0;
    {
        CountAllocations probe;
        ::operator delete(::operator new(16));
        ASSERT_EQ(probe.count(), 1);  // the counter sees allocations at all
    }
    {
        CountAllocations counter;
        clock.Steps(300, dt);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(RoutineScheduler::Count(), running);
    EXPECT_GT(sink, 0);
}
