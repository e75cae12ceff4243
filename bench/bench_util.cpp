// Costs of the animation helpers: curve evaluation, a frame of many running routines, the
// pool's pop and push, and fitting a world text to its width.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "util/CustomTextMesh.h"
#include "util/Move.h"
#include "util/PoolingManager.h"
#include "util/Tween.h"

using E = Util::EasingCurve::EASING_TYPE;

static void BM_EasingGetValue(benchmark::State& state) {
    // The registered arguments are raw enum values, so reordering EASING_TYPE would silently
    // change which curves are measured.
    const auto type = static_cast<E>(state.range(0));
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Util::EasingCurve::GetValue(0, 1, t, type));
        // Walks along the curve in steps of 0.001 and starts over past 1, so a pass over it takes
        // about a thousand calls and the result is not that of a single input.
        t += 0.001f;
        if (t > 1) t = 0;
    }
}
BENCHMARK(BM_EasingGetValue)->Arg(1)->Arg(7)->Arg(25)->Arg(28)->Arg(32);

// One frame (Tick) with n routines running: half float tweens, half Bezier moves.
static void BM_FrameOfRunningRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The scheduler and the clock are global. Routines left over from an earlier run would be
    // ticked too and add to the measured frame.
    RoutineScheduler::StopAll();
    Time::Reset();
    Node root("root");
    root.SetActive(true);
    float sink = 0;
    Time::Advance(1.0f / 60);
    // Odd indices start a tween and even ones a move, so n = 100 gives 50 of each. The moves last
    // 1e6 seconds, far longer than the simulated frames are likely to reach, so they keep running.
    for (int i = 0; i < n; ++i) {
        Node* v = root.AddChild<Node>("v");
        if (i % 2)
            root.StartRoutine(Util::Tween::TweenFloatPingPong(0, 1, 0.5f, E::easeOutCubic,
                                                              [&sink](float x) { sink += x; }));
        else
            root.StartRoutine(Util::Move::BezierMoveByTime(
                v, Util::Move::MakeBezierArray({{0, 0, 0}, {1, 3, 0}, {4, 0, 0}}), false, 1e6f));
    }
    for (auto _ : state) {
        Time::Advance(1.0f / 60);
        RoutineScheduler::Tick();
    }
    // Read before StopAll: a value below n shows that some routines ended during the loop and the
    // frame got cheaper than intended.
    state.counters["routines"] = static_cast<double>(RoutineScheduler::Count());
    // Counts one item per routine and frame, which makes the runs with 100 and 1000 routines
    // comparable.
    state.SetItemsProcessed(state.iterations() * n);
    // Must come before the function returns: the tween callbacks hold a reference to sink, and the
    // moves hold nodes owned by root.
    RoutineScheduler::StopAll();
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FrameOfRunningRoutines)->Arg(100)->Arg(1000);

namespace {
// Adds nothing to Node, so the measured cost is that of the pool and the reparenting, not of a
// tile's own setup.
class BenchTile : public Node {};
}  // namespace

static void BM_PoolPopPush(benchmark::State& state) {
    SceneManager::Reset();
    Resources::RegisterTemplate("BenchTile", [] { return std::make_unique<BenchTile>(); });
    PoolingManager* pool = PoolingManager::Instance();
    Node* scene = SceneManager::persistentRoot()->AddChild<Node>("scene");
    // Each pass returns the tile it took, so later passes can be served from the pool instead of
    // the template. The move under the scene node is timed too, as a popped item needs a parent to
    // be shown.
    for (auto _ : state) {
        BenchTile* t = pool->PopItem<BenchTile>();
        t->SetParent(scene, false);
        pool->PushItem(t);
    }
    SceneManager::Reset();
}
BENCHMARK(BM_PoolPopPush);

// Fitting a long score to a narrow width (the shrink searches the 0.001 steps).
static void BM_CustomTextMeshAutoSize(benchmark::State& state) {
    Node root("root");
    root.SetActive(true);
    TextMesh* mesh = root.AddChild<TextMesh>("score");
    mesh->SetCharacterSize(0.5f);
    // The fitter is a child of the text it controls: SetText goes to the child, and the resulting
    // size is read from the parent mesh.
    auto* fit = mesh->AddChild<CustomTextMesh>();
    fit->m_isAutoSize = true;
    fit->m_maxWitdh = 1.0f;
    int i = 0;
    for (auto _ : state) {
        // The number runs from 1234567890 to 1234567986 and repeats after 97 passes. It always has
        // ten digits, so the text changes each time while its length stays the same.
        fit->SetText(std::to_string(1234567890 + (i++ % 97)));
        benchmark::DoNotOptimize(mesh->characterSize());
    }
    // Compared with the starting size of 0.5, this shows how far the text was shrunk.
    state.counters["characterSize"] = mesh->characterSize();
}
BENCHMARK(BM_CustomTextMeshAutoSize)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
