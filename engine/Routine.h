#pragma once
// Timed routines as C++20 coroutines owned by a Node.
//
// A started routine runs at once up to its first suspension. NextFrame resumes in the next
// frame, after that frame's updates; WaitSeconds on scaled time, WaitSecondsRealtime on real
// time, WaitUntil when its predicate holds (checked once per frame). Awaiting a child Routine
// runs the child at once and resumes the parent when the child ends. Stopping a routine, or
// disabling or destroying its owner, ends it without further callbacks.
#include <cstdint>
#include <functional>
#include <utility>
#include "engine/Coroutine.h"

class Node;

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};

class Routine {
  public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class Wait : uint8_t { None, Frame, Seconds, Realtime, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        int64_t suspendFrame = 0;
        double wakeAt = 0;
        std::function<bool()> until;
        promise_type* root = this;  // the routine the scheduler owns
        Handle leaf;                // on the root: the innermost running routine
        Handle parent;              // set while a parent awaits this routine
        bool done = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitSecondsRealtime w);
        coro::suspend_always await_transform(WaitUntil w);
        Routine&& await_transform(Routine&& child) { return std::move(child); }

        // Coroutine frames come from size-classed free lists, so starting tweens and effects
        // in steady state does not touch the heap.
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);
    };

    Routine() = default;
    explicit Routine(Handle h) : m_h(h) {}
    Routine(Routine&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return (bool)m_h; }
    Handle Release() { return std::exchange(m_h, {}); }

    // Awaiting a child routine.
    bool await_ready() const noexcept { return !m_h || m_h.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (m_h) m_h.destroy();
        m_h = {};
    }
    Handle m_h;
};

// Move-only ticket for a started routine; Node::StopRoutine takes it.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    RoutineHandle(RoutineHandle&& o) noexcept : m_id(std::exchange(o.m_id, 0)) {}
    RoutineHandle& operator=(RoutineHandle&& o) noexcept {
        m_id = std::exchange(o.m_id, 0);
        return *this;
    }
    RoutineHandle(const RoutineHandle&) = delete;
    RoutineHandle& operator=(const RoutineHandle&) = delete;
    uint64_t id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }
    bool IsRunning() const;  // false once finished or stopped

  private:
    uint64_t m_id = 0;
};

// Owns every running routine and resumes them once per frame.
class RoutineScheduler {
  public:
    static RoutineHandle Start(Node* owner, Routine r);
    static void Stop(uint64_t id);
    static void StopOwner(const Node* owner);
    static bool IsRunning(uint64_t id);
    // Resumes every routine whose wait is over; called once per frame after the updates.
    static void Tick();
    static size_t Count();
    // Seconds of scaled or real time until the earliest routine may resume: 0 when one waits
    // for the next frame or for a condition, a large value when none waits at all. The frame
    // loop may sleep this long without changing when any routine runs.
    static double SecondsToNextWake();
    static constexpr double kNoWake = 1e9;
    static void StopAll();
};
