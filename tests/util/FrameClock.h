#pragma once
// Frames stepped by hand for the routine tests: a root node that owns the routines, a clock
// reset on entry, every routine stopped on exit.
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Time.h"

struct FrameClock {
    Node root{"root"};

    FrameClock() {
        RoutineScheduler::StopAll();
        Time::Reset();
        root.SetActive(true);
    }
    ~FrameClock() {
        RoutineScheduler::StopAll();
        Time::Reset();
    }
    // One frame: advance the clock, run the updates, resume the routines, late updates, then
    // remove what was destroyed.
    void Step(float dt) {
        Time::Advance(dt);
        root.UpdateTree();
        RoutineScheduler::Tick();
        root.LateUpdateTree();
        Node::ProcessDestroyed();
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    // Starts a routine in a frame that has a frame time, as the game does.
    RoutineHandle Start(Routine r, float dt) {
        Time::Advance(dt);
        return root.StartRoutine(std::move(r));
    }
};
