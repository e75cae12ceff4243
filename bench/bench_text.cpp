// Text costs: shaping a line per script, rendering it into a texture, the per-frame cost of
// an unchanged text (the cache hit), and a size sweep like the self-fitting texts do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/DrawList.h"
#include "engine/FontLibrary.h"
#include "engine/RenderDevice.h"
#include "engine/TextMesh.h"
#include "engine/TextShaper.h"
#include "engine/TextTexture.h"

namespace {

// BM_Shape and BM_ShapeAndRender index this list directly with state.range(0), and nothing checks
// the bound. Their DenseRange(0, 5) matches the six lines here, so adding or removing a line means
// changing both ranges.
const char* const kLines[] = {
    "Best Score 12,480",
    "최고 점수 갱신! 다시 할까요?",
    "ゲームオーバー！もう一度遊びますか？",
    "هل تريد المتابعة؟ النقاط 500",
    "เล่นอีกครั้ง คะแนน 120",
    "Tiếp tục chơi? Điểm cao nhất",
};

// Gives a benchmark a software renderer without a window and publishes it through RenderDevice for
// as long as the object lives. The benchmarks declare it as their first local, so the text objects
// declared after it are destroyed while the renderer still exists.
struct Renderer {
    Renderer() {
        target = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        RenderDevice::Set(renderer, 1.5f);
    }
    ~Renderer() {
        // The teardown order matters: SDL_DestroyRenderer frees the textures made by that
        // renderer, so the text textures are released while it is still alive. The surface goes
        // last because the renderer draws into it.
        TextTexture::ReleaseAllTextures();
        RenderDevice::Set(nullptr, 1.0f);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    SDL_Surface* target;
    SDL_Renderer* renderer;
};

void BM_Shape(benchmark::State& state) {
    FontLibrary::EnsureInit();
    const char* line = kLines[state.range(0)];
    TextLayoutParams p;
    p.font = "GodoB";
    p.pixelSize = 48;
    ShapedText out;
    for (auto _ : state) {
        TextShaper::Shape(line, p, out);
        benchmark::DoNotOptimize(out.width);
    }
    // The argument is just an index, so the label shows in the results which line was measured.
    state.SetLabel(line);
}
BENCHMARK(BM_Shape)->DenseRange(0, 5);

void BM_ShapeWrapped(benchmark::State& state) {
    FontLibrary::EnsureInit();
    TextLayoutParams p;
    p.font = "GodoB";
    p.pixelSize = 36;
    p.maxWidth = 420;
    ShapedText out;
    const char* text =
        "Clear rows and columns to collect stars. Complete a constellation to "
        "earn coins, then start the next one.";
    for (auto _ : state) {
        TextShaper::Shape(text, p, out);
        benchmark::DoNotOptimize(out.height);
    }
}
BENCHMARK(BM_ShapeWrapped);

// Long consent paragraphs wrapped: Thai words from the dictionary, Japanese between
// characters under the line-start rules, Arabic through the bidirectional algorithm.
void BM_ShapeWrappedScript(benchmark::State& state) {
    FontLibrary::EnsureInit();
    const char* const texts[] = {
        "โฆษณาทำให้เกมนี้เล่นฟรี เราและพันธมิตรโฆษณาใช้ข้อมูลอุปกรณ์ เช่น รหัสโฆษณา "
        "เพื่อแสดงและวัดผลโฆษณา รวมถึงปรับปรุงเกม อ่านเพิ่มเติมได้ในนโยบายความเป็นส่วนตัว",
        "このゲームは広告によって無料で遊べます。当社と広告パートナーは、広告の表示と効果測定、"
        "ゲームの改善のために広告IDなどの端末情報を使用します。",
        "الإعلانات تُبقي هذه اللعبة مجانية. نستخدم نحن وشركاؤنا في الإعلانات بيانات الجهاز مثل "
        "معرّف الإعلانات لعرض الإعلانات وقياسها وتحسين اللعبة. 96,350 Orrivale",
    };
    TextLayoutParams p;
    p.font = "GodoB";
    p.pixelSize = 36;
    p.maxWidth = 420;
    ShapedText out;
    for (auto _ : state) {
        TextShaper::Shape(texts[state.range(0)], p, out);
        benchmark::DoNotOptimize(out.height);
    }
}
// 0 is the Thai paragraph, 1 the Japanese and 2 the Arabic.
BENCHMARK(BM_ShapeWrappedScript)->DenseRange(0, 2);

// A changed text: layout plus glyph rendering plus the texture upload.
void BM_ShapeAndRender(benchmark::State& state) {
    Renderer r;
    FontLibrary::EnsureInit();
    const char* line = kLines[state.range(0)];
    TextLayoutParams p;
    p.font = "GodoB";
    p.pixelSize = 48;
    TextTexture tex;
    int flip = 0;
    // The two strings differ by a trailing space, so consecutive calls never pass equal text. flip
    // goes 1, 0, 1, so the loop sets a, then b, then a again, and each pass counts as a change.
    std::string a = std::string(line) + " ", b = std::string(line);
    for (auto _ : state) {
        tex.SetLayout((flip ^= 1) ? a : b, p);
        benchmark::DoNotOptimize(tex.texture());
    }
    state.SetLabel(line);
}
BENCHMARK(BM_ShapeAndRender)->DenseRange(0, 5);

// An unchanged text drawn every frame: what a HUD label costs when nothing happens.
void BM_CacheHitCollectDraw(benchmark::State& state) {
    Renderer r;
    TextMesh mesh;
    mesh.SetText("최고 점수 12480");
    mesh.SetCharacterSize(0.1f);
    mesh.SetFontSize(40);
    DrawList list;
    // One draw before the counter is read keeps the first rendering out of the result. "renders"
    // then counts what the loop itself caused, as a total and not per iteration; above zero means
    // the unchanged label was rendered again.
    mesh.CollectDraw(list);
    uint64_t renders = TextTexture::renderCount();
    for (auto _ : state) {
        list.Clear();
        mesh.SetText("최고 점수 12480");
        mesh.CollectDraw(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["renders"] = double(TextTexture::renderCount() - renders);
}
BENCHMARK(BM_CacheHitCollectDraw);

// The self-fitting world text shrinks by 0.001 of character size until it fits.
void BM_AutoSizeSweep(benchmark::State& state) {
    FontLibrary::EnsureInit();
    TextMesh mesh;
    mesh.SetText("Constellation Completed!");
    mesh.SetFontSize(60);
    uint64_t opens = FontLibrary::openCalls();
    for (auto _ : state) {
        // Every iteration starts from the full size again; otherwise the second one would begin
        // with a text that already fits and measure nothing.
        mesh.SetCharacterSize(0.1f);
        // The lower bound ends the sweep even when the text never gets narrow enough: from 0.1
        // down to 0.01 is about 90 steps.
        while (mesh.GetWidth() > 3.0f && mesh.characterSize() > 0.01f)
            mesh.SetCharacterSize(mesh.characterSize() - 0.001f);
        benchmark::DoNotOptimize(mesh.characterSize());
    }
    state.counters["fontOpens"] = double(FontLibrary::openCalls() - opens);
}
BENCHMARK(BM_AutoSizeSweep)->Unit(benchmark::kMicrosecond);

void BM_OpenCjkFont(benchmark::State& state) {
    FontLibrary::EnsureInit();
    int size = 8;
    // The size changes before the call, so the first request is 9. It climbs to 400 and restarts
    // at 8, a cycle of 393 sizes, so a size returns after 392 others have been asked for.
    for (auto _ : state) {
        // Sizes beyond the cache's reach force real opens.
        size = size >= 400 ? 8 : size + 1;
        benchmark::DoNotOptimize(FontLibrary::Get(FontLibrary::Face::CJK_KR, false, size));
    }
}
BENCHMARK(BM_OpenCjkFont)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The last argument, 0, keeps a driver already chosen in the environment. This has to be set
    // before a benchmark first uses SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
