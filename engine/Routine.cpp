/*
 * Runs coroutines by polling them once per frame. Start lists a routine and runs it to its first
 * suspension; Tick then tests the wait of its innermost child and resumes that one. The await
 * functions record the wait in the promise, and a finished child hands control straight back to
 * its parent. A running routine may start or stop others, so entries are only marked dead
 * meanwhile and erased once no Start or Tick is active. The lists and counters are unlocked
 * globals, so all calls belong on one thread.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "engine/Debug.h"
#include "engine/Time.h"

namespace {

// Free lists for coroutine frames in 64-byte classes up to 4 KiB.
constexpr size_t kClass = 64;
constexpr size_t kClasses = 64;
// Laid over the first bytes of a freed block, so the lists need no memory of their own.
struct FreeNode {
    FreeNode* next;
};
std::array<FreeNode*, kClasses> g_free{};

struct Entry {
    uint64_t id;
    const Node* owner;
    Routine::Handle root;
    // Stopped or finished: lookups ignore the entry until Compact erases it.
    bool dead;
    // Set while the routine's code is executing, when its frame must not be destroyed.
    bool running;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> e = [] {
        std::vector<Entry> v;
        v.reserve(1024);
        return v;
    }();
    return e;
}
uint64_t g_nextId = 0;
int g_tickDepth = 0;

// The pointer holds only until the list grows or is compacted.
Entry* FindEntry(uint64_t id) {
    for (auto& e : Entries())
        if (e.id == id && !e.dead) return &e;
    return nullptr;
}

void Kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    // A routine that stops itself is destroyed once it has suspended.
    if (!e.running && e.root) {
        // A child awaited as a temporary or local goes too, since its Routine object lives in the
        // parent's frame.
        e.root.destroy();
        e.root = {};
    }
}

void Compact() {
    // Erasing now would shift entries under the index loop in Tick or the lookup in Start.
    if (g_tickDepth > 0) return;
    std::erase_if(Entries(), [](const Entry& e) { return e.dead && !e.running; });
}

bool Ready(const Routine::promise_type& p) {
    // Holds a routine until a later frame than the one it suspended in, even for a wait of zero
    // seconds.
    if (Time::frameCount <= p.suspendFrame) return false;
    switch (p.wait) {
        case Routine::Wait::None:
        case Routine::Wait::Frame:
            return true;
        case Routine::Wait::Seconds:
            return Time::time >= p.wakeAt;
        case Routine::Wait::Realtime:
            return Time::realtimeSinceStartup >= p.wakeAt;
        case Routine::Wait::Until:
            return !p.until || p.until();
        case Routine::Wait::Child:
            return false;
    }
    return false;
}

}  // namespace

void* Routine::promise_type::operator new(size_t size) {
    // Rounds up to whole classes: 130 bytes give class 3, a block of 192 bytes.
    size_t c = (size + kClass - 1) / kClass;
    if (c < kClasses && g_free[c]) {
        FreeNode* n = g_free[c];
        g_free[c] = n->next;
        return n;
    }
    // Allocates the full class size, so the block can later serve any frame of that class.
    if (c < kClasses) return ::operator new(c* kClass);
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, size_t size) {
    size_t c = (size + kClass - 1) / kClass;
    // Pooled blocks are kept for reuse, not returned to the heap. The class must be computed
    // exactly as in operator new.
    if (c < kClasses) {
        auto* n = static_cast<FreeNode*>(p);
        n->next = g_free[c];
        g_free[c] = n;
        return;
    }
    ::operator delete(p);
}

// Returning the parent's handle continues it at once, within the same resume. A root has no
// parent; it stays suspended at its end, so Start or Tick sees done() and destroys it.
coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.parent) {
        Handle waiting = p.parent;
        p.root->leaf = waiting;
        waiting.promise().wait = Wait::None;
        return waiting;
    }
    return coro::noop_coroutine();
}

// The exception ends here: the routine counts as finished, and an awaiting parent continues as
// after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Debug::LogError(fmt::format("Routine failed: {}", ex.what()));
    } catch (...) {
        Debug::LogError("Routine failed");
    }
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    suspendFrame = Time::frameCount;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::Seconds;
    suspendFrame = Time::frameCount;
    wakeAt = (double)Time::time + w.seconds;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    wait = Wait::Realtime;
    suspendFrame = Time::frameCount;
    wakeAt = (double)Time::realtimeSinceStartup + w.seconds;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    // A predicate that already holds does not hold the routine for a frame.
    suspendFrame = Time::frameCount - 1;
    until = std::move(w.predicate);
    return {};
}

// The whole chain shares one root. If A awaits B and B awaits C, the leaf on A is C; when C ends
// it becomes B again. Returning the child's handle starts it immediately.
coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& pp = parent.promise();
    auto& cp = m_h.promise();
    pp.wait = Wait::Child;
    cp.parent = parent;
    cp.root = pp.root;
    pp.root->leaf = m_h;
    return m_h;
}

bool RoutineHandle::IsRunning() const {
    return m_id && RoutineScheduler::IsRunning(m_id);
}

RoutineHandle RoutineScheduler::Start(Node* owner, Routine r) {
    if (!r.valid()) return {};
    Routine::Handle h = r.Release();
    // Ids start at 1, as 0 means no routine in RoutineHandle.
    uint64_t id = ++g_nextId;
    Entries().push_back({id, owner, h, false, false});
    // Run at once up to the first suspension.
    {
        ++g_tickDepth;
        Entry* e = FindEntry(id);
        e->running = true;
        h.resume();
        e = nullptr;
        // Searched again because the list may have moved during the resume. FindEntry would not
        // do: it hides an entry that stopped itself.
        for (auto& x : Entries())
            if (x.id == id) e = &x;
        e->running = false;
        --g_tickDepth;
        if (h.done() || e->dead) {
            e->dead = true;
            if (e->root) h.destroy();
            e->root = {};
            Compact();
            return {};
        }
    }
    Compact();
    return RoutineHandle(id);
}

void RoutineScheduler::Stop(uint64_t id) {
    if (Entry* e = FindEntry(id)) Kill(*e);
    Compact();
}

void RoutineScheduler::StopOwner(const Node* owner) {
    for (auto& e : Entries())
        if (e.owner == owner) Kill(e);
    Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) {
    return FindEntry(id) != nullptr;
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (auto& e : Entries()) n += e.dead ? 0 : 1;
    return n;
}

double RoutineScheduler::SecondsToNextWake() {
    // Scaled waits are converted to real seconds: waking at 12 with time 10 and scale 0.5 gives 4.
    // At scale 0 they cannot end, so they are left out.
    double next = RoutineScheduler::kNoWake;
    for (auto& e : Entries()) {
        if (e.dead || !e.root) continue;
        const auto& rp = e.root.promise();
        const Routine::promise_type& p = rp.leaf ? rp.leaf.promise() : rp;
        switch (p.wait) {
            case Routine::Wait::None:
            case Routine::Wait::Frame:
            case Routine::Wait::Until:
                return 0;
            case Routine::Wait::Seconds:
                if (Time::timeScale > 0)
                    next = std::min(next, (p.wakeAt - Time::time) / Time::timeScale);
                break;
            case Routine::Wait::Realtime:
                next = std::min(next, p.wakeAt - Time::realtimeSinceStartup);
                break;
            case Routine::Wait::Child:
                break;
        }
    }
    // An overdue wait gives a negative difference, which becomes 0.
    return std::max(next, 0.0);
}

void RoutineScheduler::StopAll() {
    for (auto& e : Entries()) Kill(e);
    Compact();
}

void RoutineScheduler::Tick() {
    ++g_tickDepth;
    auto& entries = Entries();
    // Routines started during this pass already ran up to their first suspension.
    size_t n = entries.size();
    // Nothing is erased while the depth is raised, so the indices stay valid.
    for (size_t i = 0; i < n; ++i) {
        if (entries[i].dead) continue;
        Routine::Handle root = entries[i].root;
        auto& rp = root.promise();
        Routine::Handle leaf = rp.leaf ? rp.leaf : root;
        if (!Ready(leaf.promise())) continue;
        entries[i].running = true;
        // Cleared before resuming, because the routine records its next wait while it runs.
        leaf.promise().wait = Routine::Wait::None;
        leaf.promise().until = nullptr;
        leaf.resume();
        // The vector may have grown (and moved) while the routine ran.
        Entry& e = entries[i];
        e.running = false;
        // Covers both a finished root and one stopped during its own run, whose destruction Kill
        // left to this point.
        if (root.done() || e.dead) {
            e.dead = true;
            if (e.root) e.root.destroy();
            e.root = {};
        }
    }
    --g_tickDepth;
    Compact();
}
