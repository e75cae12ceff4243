/*
 * Drives coroutine routines through hand-made frames and checks from a log of numbers exactly how
 * far each has run. A routine starts on a Node, runs at once to its first suspension, and goes on
 * when the scheduler ticks. The scheduler and the clock are global, so each test holds a Clock
 * that clears them and steps them in a fixed order. The tests cover nested routines, timed waits,
 * and routines ended by stopping them or by disabling or destroying their owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace {

struct Clock {
    Clock() {
        RoutineScheduler::StopAll();
        Time::Reset();
    }
    ~Clock() { RoutineScheduler::StopAll(); }
    // One frame: advance the clock, run the updates, then resume routines.
    void Step(Node& root, float dt = 1.0f / 60) {
        Time::Advance(dt);
        root.UpdateTree();
        RoutineScheduler::Tick();
        Node::ProcessDestroyed();
    }
};

// The log is held by reference across suspensions, so the caller's vector must outlive any
// resumption.
Routine Counter(std::vector<int>& log) {
    log.push_back(0);
    co_await NextFrame{};
    log.push_back(1);
    co_await NextFrame{};
    log.push_back(2);
}

Routine Child(std::vector<int>& log) {
    log.push_back(10);
    co_await NextFrame{};
    log.push_back(11);
}

Routine Parent(std::vector<int>& log) {
    log.push_back(1);
    // Child's first part runs inside this await, and Parent goes on in the same frame in which
    // Child ends: one step logs both 11 and 2.
    co_await Child(log);
    log.push_back(2);
    co_await WaitSeconds{0.5f};
    log.push_back(3);
}

}  // namespace

TEST(Routine, RunsAtOnceUpToFirstSuspensionThenOncePerFrame) {
    Clock clk;
    Node root("root");
    std::vector<int> log;
    auto h = root.StartRoutine(Counter(log));
    EXPECT_EQ(log, (std::vector<int>{0}));
    clk.Step(root);
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    clk.Step(root);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST(Routine, ChildRoutineResumesParentWhenDone) {
    Clock clk;
    Node root("root");
    std::vector<int> log;
    root.StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<int>{1, 10}));
    clk.Step(root, 0.1f);
    EXPECT_EQ(log, (std::vector<int>{1, 10, 11, 2}));
    for (int i = 0; i < 4; ++i) clk.Step(root, 0.1f);  // t = 0.5: 0.1 + 0.4 < 0.6
    EXPECT_EQ(log.size(), 4u);
    // The wait began at 0.1 and is due at 0.6. This step lands right on that limit, where float
    // rounding could go either way; the next one, at 0.7, is clearly past it.
    clk.Step(root, 0.1f);
    clk.Step(root, 0.1f);
    EXPECT_EQ(log.back(), 3);
}

TEST(Routine, DisablingOrStoppingEndsWithoutCallbacks) {
    Clock clk;
    Node root("root");
    Node* child = root.AddChild<Node>("child");
    std::vector<int> a, b;
    child->StartRoutine(Counter(a));
    auto hb = root.StartRoutine(Counter(b));
    child->SetActive(false);
    root.StopRoutine(hb);
    clk.Step(root);
    clk.Step(root);
    EXPECT_EQ(a, (std::vector<int>{0}));
    EXPECT_EQ(b, (std::vector<int>{0}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST(Routine, DestroyedOwnerEndsItsRoutines) {
    Clock clk;
    Node root("root");
    Node* child = root.AddChild<Node>("child");
    std::vector<int> a;
    child->StartRoutine(Parent(a));
    child->Destroy();
    clk.Step(root);
    EXPECT_EQ(root.childCount(), 0u);
    EXPECT_EQ(a, (std::vector<int>{1, 10}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}
