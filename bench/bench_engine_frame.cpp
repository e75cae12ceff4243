// A busy frame: 1,000 sprites, 200 world texts and 300 routines moving nodes. Measures the
// engine's own work per frame (updates, routines, layout, draw-list build and sort), heap
// allocations per frame in steady state, and the cost of drawing the frame at 1080 x 1920
// with the 'opengl' renderer against drawing the same quads straight through SDL.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"

#include "bench/AllocationCounter.h"

namespace {

// Summary prints these counts. BuildScene takes every third sprite for a routine, so kRoutines
// must stay small enough that 3 * (kRoutines - 1) is below kSprites.
constexpr int kSprites = 1000;
constexpr int kTexts = 200;
constexpr int kRoutines = 300;
constexpr int kWidth = 1080, kHeight = 1920;

App* g_app = nullptr;
// The app's own renderer, borrowed, so the direct drawing and the engine use the same context and
// textures.
SDL_Renderer* g_sdl = nullptr;

// Circles the node around centre with radius 0.15 at 2 radians per second, about 188 frames a turn
// at 60 per second. The loop has no end, so the number of running routines stays constant. The
// parameters are copies kept in the coroutine, but n is a plain pointer and must outlive it.
Routine Orbit(Node* n, Vector3 centre, float phase) {
    float t = phase;
    for (;;) {
        t += Time::deltaTime * 2.0f;
        n->SetLocalPosition({centre.x + 0.15f * std::cos(t), centre.y + 0.15f * std::sin(t), 0});
        co_await NextFrame{};
    }
}

std::unique_ptr<Node> BuildScene() {
    auto root = std::make_unique<Node>("Bench");
    root->AddChild<Camera>();
    const char* names[] = {"tile_type_01", "tile_type_02", "tile_type_03", "tile_back",
                           "coin_one",     "tile_star",    "star",         "tile_shadow"};
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        auto* s = root->AddChild<SpriteRenderer>();
        s->SetSprite(names[i % 8]);
        // A grid of 25 columns and 40 rows: the last sprite, 999, lands in column 24, row 39, at
        // about (3.32, 5.7).
        int col = i % 25, row = i / 25;
        s->SetLocalPosition({-3.4f + col * 0.28f, -6.0f + row * 0.3f, 0});
        s->SetLocalEulerAngles({0, 0, (float)(i % 7) * 5.0f});
        // Every third sprite is translucent, so tints differ between sprites that share a texture.
        s->color = {1, 1, 1, i % 3 == 0 ? 0.8f : 1.0f};
        // As 8 is a multiple of 4, sprites of one name share one order: names[5] is always at
        // order 1.
        s->sortingOrder = i % 4;
        sprites.push_back(s);
    }
    for (int i = 0; i < kTexts; ++i) {
        auto* t = root->AddChild<TextMesh>();
        t->SetText(i % 2 ? "Score 12345" : "Combo x3");
        t->SetCharacterSize(0.25f);
        t->SetLocalPosition({-3.0f + (i % 10) * 0.65f, -6.0f + (i / 10) * 0.6f, 0});
        // Sorts the texts after the sprites, whose orders run from 0 to 3.
        t->sortingOrder = 10;
    }
    for (int i = 0; i < kRoutines; ++i) {
        // Picks sprites 0, 3, ... 897, so the moving nodes are spread through the grid.
        SpriteRenderer* s = sprites[(size_t)i * 3];
        // The routine runs on the node it moves. Using i as the phase in radians keeps the sprites
        // from moving in step.
        s->StartRoutine(Orbit(s, s->localPosition(), (float)i));
    }
    return root;
}

// Reading a pixel back makes the CPU wait until the queued drawing is done, so the timings include
// the rendering and not just the submission of commands. The value itself is not used. It leaves
// the viewport reset to the whole target.
void ReadOnePixel() {
    Uint8 px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderSetViewport(g_sdl, nullptr);
    SDL_RenderReadPixels(g_sdl, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
}

// The same quads as the engine's list, prepared once the way a hand-written SDL program holds
// them: textures, source and destination rectangles, angles and tints.
struct DirectQuad {
    // Borrowed from the engine's draw item, so the texture must stay loaded while g_direct is in
    // use.
    SDL_Texture* texture;
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    SDL_Color color;
    // The quad again as transformed corners for SDL_RenderGeometry; src, dst and angle serve
    // SDL_RenderCopyExF.
    SDL_Vertex v[4];
};
std::vector<DirectQuad> g_direct;

// Takes a snapshot of the current draw list. The orbiting sprites move on afterwards, but the
// direct versions keep drawing the positions of this moment.
void PrepareDirect() {
    g_direct.clear();
    Affine w2p = Camera::main()->WorldToViewportPixels();
    for (const DrawItem& it : g_app->drawList().items()) {
        // Items without a texture are left out of both direct versions.
        if (!it.texture) continue;
        // Joins both steps, from the item's own space to the world and from there to viewport
        // pixels.
        Affine m = w2p * it.transform;
        // The corners may be given in reverse order, hence the absolute values.
        float w = std::fabs(it.x1 - it.x0) * m.ScaleX(), h = std::fabs(it.y1 - it.y0) * m.ScaleY();
        Vector3 c = m.Apply({(it.x0 + it.x1) * 0.5f, (it.y0 + it.y1) * 0.5f, 0});
        // Rounds a 0 to 1 channel to a byte and clamps what lies outside: 0.8 becomes 204.
        auto b = [](float f) { return (Uint8)std::clamp((int)std::lround(f * 255), 0, 255); };
        // dst is the unrotated rectangle around the transformed centre, because SDL_RenderCopyExF
        // turns it about its middle. SDL counts angles clockwise, hence the minus sign.
        DirectQuad q{it.texture,
                     it.src,
                     {c.x - w / 2, c.y - h / 2, w, h},
                     -m.RotationDegrees(),
                     {b(it.color.r), b(it.color.g), b(it.color.b), b(it.color.a)},
                     {}};
        int tw, th;
        SDL_QueryTexture(it.texture, nullptr, nullptr, &tw, &th);
        // Geometry wants texture coordinates from 0 to 1: x = 64 and w = 32 in a texture 256 wide
        // give 0.25 to 0.375.
        float u0 = it.src.x / (float)tw, u1 = (it.src.x + it.src.w) / (float)tw;
        float v0 = it.src.y / (float)th, v1 = (it.src.y + it.src.h) / (float)th;
        Vector3 p[4] = {m.Apply({it.x0, it.y0, 0}), m.Apply({it.x1, it.y0, 0}),
                        m.Apply({it.x1, it.y1, 0}), m.Apply({it.x0, it.y1, 0})};
        // Follows the corner order of p. The y0 corners get v1, the lower edge of the source
        // rectangle, because y points up in the world and down in the texture.
        SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        for (int k = 0; k < 4; ++k) q.v[k] = {{p[k].x, p[k].y}, q.color, uv[k]};
        g_direct.push_back(q);
    }
}

// Gives the direct versions a full clear and a background fill too, so the comparison is not just
// about quads. The fill starts at 0, 0 because SDL takes draw coordinates relative to the
// viewport.
void ClearLikeEngine() {
    SDL_RenderSetViewport(g_sdl, nullptr);
    SDL_SetRenderDrawColor(g_sdl, 0, 0, 0, 255);
    SDL_RenderClear(g_sdl);
    SDL_Rect vp = Screen::viewport();
    SDL_RenderSetViewport(g_sdl, &vp);
    SDL_SetRenderDrawColor(g_sdl, 11, 18, 43, 255);
    SDL_Rect all{0, 0, vp.w, vp.h};
    SDL_RenderFillRect(g_sdl, &all);
}

void DrawDirectCopy() {
    ClearLikeEngine();
    for (const DirectQuad& q : g_direct) {
        // Tints are state of the texture, and quads with different alpha share textures, so both
        // are set again before each copy.
        SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(q.texture, q.color.a);
        SDL_RenderCopyExF(g_sdl, q.texture, &q.src, &q.dst, q.angle, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(g_sdl);
    ReadOnePixel();
}

void DrawDirectGeometry() {
    // Two triangles sharing the diagonal from corner 0 to corner 2, matching the corner order in
    // PrepareDirect.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    ClearLikeEngine();
    for (const DirectQuad& q : g_direct) SDL_RenderGeometry(g_sdl, q.texture, q.v, 4, idx, 6);
    SDL_RenderPresent(g_sdl);
    ReadOnePixel();
}

// Ends with the same pixel read as the direct versions, so the three timings cover the same kind
// of work.
void DrawEngine() {
    g_app->DrawFrame();
    ReadOnePixel();
}

void BM_EngineFrameLogic(benchmark::State& state) {
    uint64_t a0 = AllocationCounter::Count();
    for (auto _ : state) g_app->RunFrameLogic(1.0f / 60);
    state.counters["allocs_per_frame"] =
        benchmark::Counter((double)(AllocationCounter::Count() - a0) / (double)state.iterations());
    state.counters["items"] = (double)g_app->drawList().size();
}
BENCHMARK(BM_EngineFrameLogic)->Unit(benchmark::kMicrosecond);

// No frame logic runs between iterations, so the scene stands still while it is drawn repeatedly.
void BM_DrawEngine(benchmark::State& state) {
    for (auto _ : state) DrawEngine();
    state.counters["batches"] = g_app->renderer().stats().batches;
}
BENCHMARK(BM_DrawEngine)->Unit(benchmark::kMillisecond);

void BM_DrawDirectRenderCopy(benchmark::State& state) {
    for (auto _ : state) DrawDirectCopy();
}
BENCHMARK(BM_DrawDirectRenderCopy)->Unit(benchmark::kMillisecond);

void BM_DrawDirectGeometry(benchmark::State& state) {
    for (auto _ : state) DrawDirectGeometry();
}
BENCHMARK(BM_DrawDirectGeometry)->Unit(benchmark::kMillisecond);

// Expects a to be the earlier reading, as the difference is unsigned.
double Millis(Uint64 a, Uint64 b) {
    return (double)(b - a) * 1000.0 / (double)SDL_GetPerformanceFrequency();
}

// The argument is a copy and may be sorted; it must hold at least one value. For the 40 samples in
// Summary the result is the 21st smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Summary() {
    // Whole frames (logic and drawing) for the allocation count.
    for (int i = 0; i < 60; ++i) g_app->Step(1.0f / 60);
    const int frames = 300;
    // Counted in a loop that stores no samples, so the growth of the vectors below does not show
    // up in the figure.
    uint64_t a0 = AllocationCounter::Count();
    for (int i = 0; i < frames; ++i) g_app->Step(1.0f / 60);
    double allocsPerFrame = (double)(AllocationCounter::Count() - a0) / frames;

    std::vector<double> logic, engine, copy, geom;
    // Interleaved, so that a busy machine slows all three alike.
    for (int i = 0; i < 40; ++i) {
        // Neighbouring intervals share a clock reading, so five readings give four durations.
        Uint64 t0 = SDL_GetPerformanceCounter();
        g_app->RunFrameLogic(1.0f / 60);
        Uint64 t1 = SDL_GetPerformanceCounter();
        DrawEngine();
        Uint64 t2 = SDL_GetPerformanceCounter();
        DrawDirectCopy();
        Uint64 t3 = SDL_GetPerformanceCounter();
        DrawDirectGeometry();
        Uint64 t4 = SDL_GetPerformanceCounter();
        logic.push_back(Millis(t0, t1));
        engine.push_back(Millis(t1, t2));
        copy.push_back(Millis(t2, t3));
        geom.push_back(Millis(t3, t4));
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(g_sdl, &info);
    // The ratios printed below divide the medians: 2.5 ms against 2.0 ms gives 1.25, just within
    // the goal.
    double e = Median(engine), c = Median(copy), g = Median(geom);
    std::printf(
        "\n== engine frame: %d sprites, %d texts (TextMesh), %d routines, %zu draw items, "
        "renderer %s, %dx%d ==\n",
        kSprites, kTexts, kRoutines, g_app->drawList().size(), info.name, kWidth, kHeight);
    std::printf("heap allocations per frame (steady state, whole frame): %.2f  [goal 0]\n",
                allocsPerFrame);
    std::printf(
        "engine work per frame (update, routines, layout, list build + sort): %.3f ms  "
        "[goal <= 1 ms]\n",
        Median(logic));
    std::printf("draw, engine renderer: %.2f ms (%d batches)\n", e,
                g_app->renderer().stats().batches);
    std::printf(
        "draw, straight SDL_RenderCopyExF per sprite: %.2f ms  -> ratio %.2f  [goal <= 1.25]\n", c,
        e / c);
    std::printf("draw, straight SDL_RenderGeometry per sprite: %.2f ms  -> ratio %.2f\n", g, e / g);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Debug::SetQuiet(true);
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = kWidth;
    cfg.height = kHeight;
    // Asks for this renderer by name; Summary prints the name SDL reports for the one in use.
    cfg.renderDriver = "opengl";
    cfg.audio = false;
    App app(cfg);
    if (!app.ok()) {
        std::fprintf(stderr, "bench_engine_frame: no renderer\n");
        return 1;
    }
    g_app = &app;
    g_sdl = app.sdlRenderer();
    SceneManager::RegisterScene("Bench", BuildScene);
    SceneManager::LoadScene("Bench");
    SceneManager::ApplyPendingLoad();
    // Two seconds of whole frames bring the scene to a steady state and fill the draw list that
    // PrepareDirect reads.
    for (int i = 0; i < 120; ++i) app.Step(1.0f / 60);
    // Has to follow the steps above and precede the benchmarks: with g_direct empty, the direct
    // versions would clear and present without drawing a quad.
    PrepareDirect();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}
