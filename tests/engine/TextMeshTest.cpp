/*
 * Checks how text is measured, laid out, turned into textures and handed to the draw list, using a
 * software renderer on a memory surface instead of a window. A node is configured, CollectDraw
 * fills a list, and the resulting item's quad, source rectangle and texture are compared with what
 * the node says about itself. Differences in a shared render counter show when a texture was made
 * again and when it was reused. The renderer and its pixel scale are shared through RenderDevice,
 * so tests that change them put them back. The last tests drive TextTexture directly and compare
 * pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/DrawList.h"
#include "engine/FontLibrary.h"
#include "engine/RenderDevice.h"
#include "engine/TextMesh.h"
#include "engine/TextRender.h"
#include "engine/TextTexture.h"
#include "engine/UIText.h"

namespace {

// A software renderer drawing into a surface, installed as the app's render device.
class SoftwareRenderer {
  public:
    explicit SoftwareRenderer(float pixelsPerCanvasUnit = 1.0f) {
        // The surface must exist before the renderer that draws into it. TexturePixels reads
        // textures back through this target, so one larger than 256 by 256 could not be compared
        // whole.
        m_target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_target);
        RenderDevice::Set(m_renderer, pixelsPerCanvasUnit);
    }
    // The order matters. SDL_DestroyRenderer frees the renderer's textures, so cached ones are
    // released while their pointers are still valid. The surface goes after the renderer that
    // draws into it, and the device is cleared so that later code does not find a dead renderer.
    ~SoftwareRenderer() {
        TextTexture::ReleaseAllTextures();
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_target);
        RenderDevice::Set(nullptr, 1.0f);
    }
    // The pointer stays owned by this object; callers must not destroy it.
    SDL_Renderer* get() const { return m_renderer; }

  private:
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// The margin a text's texture keeps around its measured box at a draw size.
int MarginPixels(int pixelSize) {
    return TextRender::Margin(pixelSize);
}

// The renderer is a member, so it is in place before SetUp runs and outlives the nodes that are
// local to a test body. Each test gets its own, at a scale of 1.
class TextMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FontLibrary::EnsureInit());
        ASSERT_NE(renderer.get(), nullptr);
    }
    // Draws the node and answers the items it added.
    const std::vector<DrawItem>& Draw(const Node& n) {
        // Every call empties the shared list first, so a DrawItem reference taken from an earlier
        // call must not be used after the next one.
        list.Clear();
        n.CollectDraw(list);
        return list.items();
    }
    SoftwareRenderer renderer;
    DrawList list;
};

TEST_F(TextMeshTest, UnchangedTextIsNotRenderedAgain) {
    TextMesh mesh;
    mesh.SetCharacterSize(0.1f);
    mesh.SetFontSize(40);
    mesh.SetText("Score 120");
    // The counter keeps running across tests, so only differences from a saved value mean
    // anything. Reading it after the setters shows that the render happens in the first draw and
    // not while the text is being configured.
    uint64_t start = TextTexture::renderCount();
    ASSERT_EQ(Draw(mesh).size(), 1u);
    EXPECT_EQ(TextTexture::renderCount(), start + 1);

    // Same string, colour and placement changes: no new render.
    mesh.SetText("Score 120");
    mesh.color = Color(1, 0.8f, 0.2f, 0.5f);
    mesh.anchor = TextAnchor::UpperLeft;
    mesh.SetLocalPosition({1, 2, 0});
    for (int frame = 0; frame < 5; ++frame) Draw(mesh);
    EXPECT_EQ(TextTexture::renderCount(), start + 1);
    // The new colour travels in the draw item, which is how it can change without new pixels.
    EXPECT_EQ(Draw(mesh)[0].color, Color(1, 0.8f, 0.2f, 0.5f));

    // Each change that alters the glyphs renders once.
    struct Change {
        const char* what;
        // Lambdas without captures convert to this plain function pointer.
        void (*apply)(TextMesh&);
    } changes[] = {
        {"text", [](TextMesh& m) { m.SetText("Score 130"); }},
        {"font size", [](TextMesh& m) { m.SetFontSize(48); }},
        {"character size", [](TextMesh& m) { m.SetCharacterSize(0.2f); }},
        {"style", [](TextMesh& m) { m.SetFontStyle(FontStyle::Bold); }},
        {"font", [](TextMesh& m) { m.SetFont("Pridi-Regular"); }},
    };
    for (const Change& c : changes) {
        uint64_t before = TextTexture::renderCount();
        c.apply(mesh);
        Draw(mesh);
        // The first draw has to render the change and the second has to reuse the result, so the
        // counter rises by exactly one. The changes pile up on the same mesh, each one starting
        // from the state the previous one left.
        Draw(mesh);
        EXPECT_EQ(TextTexture::renderCount(), before + 1) << c.what;
    }
}

TEST_F(TextMeshTest, QuadMatchesTheMeasuredWidthAndAnchor) {
    // The fractions place the measured box around the node's origin, with y growing upwards. For a
    // text 2 wide and 1 high, LowerRight gives a left edge at -2 and a top at 1, so the box lies
    // to the left of the origin and above it.
    struct Case {
        TextAnchor anchor;
        float x0, y1;  // as fractions of width and height
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, -0.5f, 0.5f},
        {TextAnchor::LowerRight, -1, 1}, {TextAnchor::MiddleLeft, 0, 0.5f},
        {TextAnchor::UpperRight, -1, 0},
    };
    TextMesh mesh;
    mesh.SetText("Best 2048");
    mesh.SetCharacterSize(0.05f);
    mesh.SetFontSize(60);
    float w = mesh.GetWidth(), h = mesh.GetHeight();
    // Without a real size, the comparisons below could pass on a box of zero.
    ASSERT_GT(w, 0.5f);
    ASSERT_GT(h, 0.2f);
    for (const Case& c : cases) {
        mesh.anchor = c.anchor;
        const DrawItem& it = Draw(mesh).at(0);
        // The texture's margin for overhanging ink lies around the measured box.
        const float m = float(MarginPixels(mesh.drawLayout().pixelSize));
        // World units per texture pixel, used to convert the margin from pixels. A quad 2.2 wide
        // drawn from 220 pixels gives 0.01, so a margin of 5 pixels takes 0.05 off each side and
        // leaves 2.1 for the text.
        const float sx = (it.x1 - it.x0) / float(it.src.w), sy = (it.y1 - it.y0) / float(it.src.h);
        EXPECT_NEAR(it.x1 - it.x0 - 2 * m * sx, w, 1e-4f);
        EXPECT_NEAR(it.y1 - it.y0 - 2 * m * sy, h, 1e-4f);
        EXPECT_NEAR(it.x0 + m * sx, c.x0 * w, 1e-4f);
        EXPECT_NEAR(it.y1 - m * sy, c.y1 * h, 1e-4f);
        EXPECT_EQ(it.space, DrawSpace::World);
        int tw = 0, th = 0;
        // The item must draw the entire texture, so its source size is checked against what SDL
        // reports.
        SDL_QueryTexture(it.texture, nullptr, nullptr, &tw, &th);
        EXPECT_EQ(it.src.w, tw);
        EXPECT_EQ(it.src.h, th);
    }
}

TEST_F(TextMeshTest, WidthFollowsCharacterSizeNotScreenResolution) {
    TextMesh mesh;
    mesh.SetText("Constellation 12");
    mesh.SetFontSize(30);
    mesh.SetCharacterSize(0.1f);
    // The second call replaces the first, so the em below is 0.2 * 30 / 10 = 0.6.
    mesh.SetCharacterSize(0.2f);
    float w2 = mesh.GetWidth();
    // The em is characterSize * fontSize / 10 world units.
    EXPECT_FLOAT_EQ(mesh.emSize(), 0.6f);

    // A sharper screen rasterises more pixels but measures the same world width, and the
    // texture's pixels stay one to one with the screen's (100 canvas units per world unit).
    for (float scale : {1.0f, 3.0f}) {
        RenderDevice::Set(renderer.get(), scale);
        EXPECT_NEAR(mesh.GetWidth() / w2, 1.0f, 1e-4f);
        const DrawItem& it = Draw(mesh).at(0);
        // A quad 3.2 world units wide covers 320 screen pixels at a scale of 1 and 960 at 3, and
        // the texture must have about as many.
        float screenPixels = (it.x1 - it.x0) * 100 * scale;
        EXPECT_NEAR(it.src.w / screenPixels, 1.0f, 0.01f) << scale;
        // An em of 0.6 world units is 60 pixels at a scale of 1 and 180 at 3.
        EXPECT_EQ(mesh.drawLayout().pixelSize, int(60 * scale));
    }
    RenderDevice::Set(renderer.get(), 1.0f);
}

TEST_F(TextMeshTest, ShrinkingToFitOpensNoFonts) {
    TextMesh mesh;
    mesh.SetText("별자리 완성! Constellation");
    mesh.SetFontSize(60);
    mesh.SetCharacterSize(0.1f);
    // Measuring once opens the fonts the text needs, so the count taken next can be expected to
    // stand still.
    mesh.GetWidth();
    uint64_t opens = FontLibrary::openCalls();
    int steps = 0;
    // The lower limit ends the loop even if the width stopped falling. From 0.1 in steps of 0.001
    // that is about 90 rounds at most.
    while (mesh.GetWidth() > 2.0f && mesh.characterSize() > 0.01f) {
        mesh.SetCharacterSize(mesh.characterSize() - 0.001f);
        ++steps;
    }
    // Enough different sizes must have been measured for the unchanged open count to mean
    // something.
    EXPECT_GT(steps, 20);
    EXPECT_LE(mesh.GetWidth(), 2.0f);
    EXPECT_EQ(FontLibrary::openCalls(), opens);
    // Drawing then rasterises at the one size reached.
    EXPECT_EQ(Draw(mesh).size(), 1u);
}

TEST_F(TextMeshTest, MeasuresWithoutARendererAndDrawsOnceOneExists) {
    RenderDevice::Set(nullptr, 1.0f);
    TextMesh mesh;
    mesh.SetText("점수 1500");
    mesh.SetCharacterSize(0.1f);
    mesh.SetFontSize(40);
    uint64_t start = TextTexture::renderCount();
    EXPECT_GT(mesh.GetWidth(), 0.5f);
    EXPECT_TRUE(Draw(mesh).empty());
    // The draw without a renderer must not count as a render, nor be remembered as done, or the
    // same mesh would stay empty once a renderer exists.
    EXPECT_EQ(TextTexture::renderCount(), start);
    RenderDevice::Set(renderer.get(), 1.0f);
    EXPECT_EQ(Draw(mesh).size(), 1u);
    EXPECT_EQ(TextTexture::renderCount(), start + 1);
}

TEST_F(TextMeshTest, TexturesFreedBeforeTheRendererGoesAreRenderedAgain) {
    TextMesh mesh;
    mesh.SetText("Pause");
    Draw(mesh);
    uint64_t before = TextTexture::renderCount();
    // The event is raised by hand while the renderer stays alive, so the following draws can show
    // that the freed texture is made again. They are two draws but may add just one render.
    RenderDevice::beforeDestroy().Invoke();
    ASSERT_EQ(Draw(mesh).size(), 1u);
    EXPECT_NE(Draw(mesh)[0].texture, nullptr);
    EXPECT_EQ(TextTexture::renderCount(), before + 1);
}

TEST_F(TextMeshTest, EmptyOrInvisibleTextDrawsNothing) {
    TextMesh mesh;
    EXPECT_TRUE(Draw(mesh).empty());
    EXPECT_EQ(mesh.GetWidth(), 0.0f);
    mesh.SetText("Hidden");
    // The text is still there; full transparency alone must keep it out of the list.
    mesh.color.a = 0;
    EXPECT_TRUE(Draw(mesh).empty());
}

TEST_F(TextMeshTest, TextTooLargeForATextureIsLoggedAndSkipped) {
    Debug::Capture cap;
    TextMesh mesh;
    mesh.SetCharacterSize(1.0f);
    mesh.SetFontSize(50);  // the 512-pixel ceiling
    // The em is 1.0 * 50 / 10 = 5 world units, so the line is more than 50 units long, which at a
    // scale of 1 is over 5000 pixels.
    mesh.SetText(std::string(200, 'W'));
    EXPECT_GT(mesh.GetWidth(), 50.0f);  // still measured
    EXPECT_TRUE(Draw(mesh).empty());
    EXPECT_TRUE(Draw(mesh).empty());
    // Two draws leave one message, so the failure is remembered for an unchanged text and does not
    // fill the log every frame.
    EXPECT_EQ(cap.Count("Text too large to draw"), 1u);
}

TEST_F(TextMeshTest, GlyphsAreWhiteSoTheColourTintsThem) {
    TextTexture tex;
    TextLayoutParams p;
    p.pixelSize = 40;
    tex.SetLayout("Ağ 점수 ไทย عربي", p);
    // RenderSurface hands over a new surface that the caller has to free.
    SDL_Surface* s = tex.RenderSurface();
    ASSERT_NE(s, nullptr);
    int ink = 0, offWhite = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch counts bytes and can be larger than four times the width, so the row address
        // is worked out in bytes before the cast.
        auto* row = (const uint32_t*)((const uint8_t*)s->pixels + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t px = row[x];
            if ((px >> 24) == 0) continue;
            ++ink;
            // Smooth edges must be expressed in alpha alone. A grey edge pixel would darken the
            // colour the text is tinted with.
            if ((px & 0xFFFFFF) != 0xFFFFFF) ++offWhite;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    // An empty surface would pass the colour check, so a minimum of ink is required.
    EXPECT_GT(ink, 500);
    EXPECT_EQ(offWhite, 0);
}

// Uses the same renderer and Draw helper, under its own name for the UIText tests.
class UITextTest : public TextMeshTest {};

TEST_F(UITextTest, WrapsInItsRectangle) {
    UIText text;
    text.SetText("Watch a short video to get free coins every day");
    text.SetFontSize(30);
    text.SetSize({600, 200});
    float wide = text.preferredHeight();
    size_t wideLines = text.layout().lines.size();
    text.SetSize({200, 200});
    float narrow = text.preferredHeight();
    // The rectangle is a third as wide, so the text needs more than twice the height.
    EXPECT_GT(narrow, wide * 2);
    EXPECT_GT(text.layout().lines.size(), wideLines);
    EXPECT_LE(text.GetTextBounds().width, 200.5f);
    // The unwrapped width does not depend on the rectangle.
    float pw = text.preferredWidth();
    text.SetSize({600, 200});
    EXPECT_FLOAT_EQ(text.preferredWidth(), pw);
    EXPECT_GT(pw, 600);
    // The field is set without a setter, so the next layout call has to notice the change by
    // itself.
    text.wrap = false;
    EXPECT_EQ(text.layout().lines.size(), 1u);
    EXPECT_NEAR(text.GetTextBounds().width, pw, 0.5f);
}

TEST_F(UITextTest, AlignmentPlacesTheTextInsideTheRectangle) {
    UIText text;
    text.SetText("OK");
    text.SetFontSize(40);
    text.SetSize({300, 100});  // pivot in the middle: x -150..150, y -50..50
    // The left and top values are read for UpperLeft; the other two branches compare with the
    // rectangle's edges or centre directly.
    struct Case {
        TextAnchor a;
        float left, top;  // -1: check the other edge
    } cases[] = {{TextAnchor::UpperLeft, -150, 50},
                 {TextAnchor::LowerRight, 0, 0},
                 {TextAnchor::MiddleCenter, 0, 0}};
    for (const Case& c : cases) {
        text.alignment = c.a;
        Rect b = text.GetTextBounds();
        if (c.a == TextAnchor::UpperLeft) {
            EXPECT_FLOAT_EQ(b.x, c.left);
            // A Rect's y is its bottom edge here, so the top is y + height.
            EXPECT_FLOAT_EQ(b.y + b.height, c.top);
        } else if (c.a == TextAnchor::LowerRight) {
            EXPECT_NEAR(b.x + b.width, 150, 1e-3f);
            EXPECT_NEAR(b.y, -50, 1e-3f);
        } else {
            EXPECT_NEAR(b.x + b.width / 2, 0, 0.5f);
            EXPECT_NEAR(b.y + b.height / 2, 0, 0.5f);
        }
    }
    const DrawItem& it = Draw(text).at(0);
    EXPECT_EQ(it.space, DrawSpace::UI);
}

TEST_F(UITextTest, BestFitFindsTheLargestSizeThatFits) {
    UIText text;
    text.SetText("Congratulations! New best score");
    text.SetFontSize(60);
    text.SetSize({300, 80});
    EXPECT_EQ(text.appliedFontSize(), 60);  // off by default
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 8;
    text.resizeTextMaxSize = 60;
    int small = text.appliedFontSize();
    Rect b = text.GetTextBounds();
    EXPECT_LT(small, 60);
    EXPECT_LE(b.width, 300.01f);
    EXPECT_LE(b.height, 80.01f);
    text.SetSize({600, 160});
    // Twice the width and height leave room for a larger size, so the earlier answer must not be
    // kept after the rectangle changes.
    EXPECT_GT(text.appliedFontSize(), small);
    // Nothing changed: the cached answer, no new render.
    Draw(text);
    uint64_t before = TextTexture::renderCount();
    Draw(text);
    EXPECT_EQ(TextTexture::renderCount(), before);
}

// Best fit gives up a few sizes rather than leave a word alone on a line: a two-word text
// that would wrap into one word per line at its largest fitting size stays on one line.
TEST_F(UITextTest, BestFitShrinksALittleRatherThanStrandAWord) {
    UIText text;
    text.SetText("Kreuz Südens");
    text.SetFontSize(40);
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 40;
    // Wide enough for the line at 37 but not at 40, tall enough for two lines at 40.
    text.SetFontSize(37);
    // The width of the whole line at size 37. One unit more in the next line makes 37 fit on one
    // line while 40 does not.
    const float oneLine = text.preferredWidth();
    text.SetSize({oneLine + 1, 200});
    EXPECT_EQ(text.layout().lines.size(), 1u);
    EXPECT_GE(text.appliedFontSize(), 37);
    EXPECT_LT(text.appliedFontSize(), 40);
    EXPECT_EQ(text.layout().loneWordLines, 0);
    // Far too narrow for one line within the allowed shrink: two lines are the best there is.
    text.SetSize({oneLine * 0.6f, 200});
    // One line in 0.6 of that width would need a size of about 37 * 0.6 = 22, too much to give up,
    // so the two lone words are accepted.
    EXPECT_EQ(text.layout().lines.size(), 2u);
}

TEST_F(UITextTest, SharperScreenKeepsCanvasSizes) {
    UIText text;
    text.SetText("Free Coins");
    text.SetFontSize(32);
    text.wrap = false;
    float w1 = text.preferredWidth();
    RenderDevice::Set(renderer.get(), 2.5f);
    // The canvas width must be the same at both scales; just the number of pixels behind it grows.
    EXPECT_FLOAT_EQ(text.preferredWidth(), w1);
    const DrawItem& it = Draw(text).at(0);
    const int m = MarginPixels(text.drawLayout().pixelSize);
    // Canvas units per texture pixel, to take the margin off the quad before comparing it with the
    // measured width.
    const float sx = (it.x1 - it.x0) / float(it.src.w);
    EXPECT_NEAR(it.x1 - it.x0 - 2 * float(m) * sx, w1, 0.01f);
    EXPECT_NEAR((it.src.w - 2 * m) / (w1 * 2.5f), 1.0f, 0.01f);
    // 32 canvas units at 2.5 pixels each give 80.
    EXPECT_EQ(text.drawLayout().pixelSize, 80);
    RenderDevice::Set(renderer.get(), 1.0f);
}

}  // namespace

namespace {
// Adds up the alpha of all pixels. The sum does not depend on where the ink lies, so surfaces of
// different sizes and margins can be compared. It expects 32-bit pixels with alpha in the top
// byte, and sums in 64 bits because about 17 million opaque pixels would overflow 32.
uint64_t AlphaSum(SDL_Surface* s) {
    uint64_t sum = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = (const uint32_t*)((const uint8_t*)s->pixels + y * s->pitch);
        for (int x = 0; x < s->w; ++x) sum += row[x] >> 24;
    }
    SDL_UnlockSurface(s);
    return sum;
}
}  // namespace

// Every pixel of ink the font draws for a word reaches the text's texture: last letters that
// overhang their advance (SCORE's E, PUNTI's I), accents above capitals (KỶ LỤC) and an Arabic
// word's first stroke at its right edge are not cut off, at any size.
TEST_F(TextMeshTest, TheTextureKeepsEveryPixelOfInk) {
    const char* words[] = {"SCORE", "PUNTI",  "PUNTOS", "MARKAH", "hediye", "día",  "ngày",
                           "KỶ",    "RECORD", "Ťf",     "الأفضل", "النقاط", "สูงสุด", "ベスト"};
    for (const char* w : words) {
        // Nine sizes from 9 to 41, each in both weights, for every word.
        for (int px = 9; px <= 41; px += 4) {
            for (bool bold : {false, true}) {
                TextTexture tex;
                TextLayoutParams p;
                p.font = "GodoB";
                p.bold = bold;
                p.pixelSize = px;
                tex.SetLayout(w, p);
                const ShapedText& t = tex.drawLayout();
                // The reference below is drawn with a single font call, so the word must not be
                // split between faces or directions.
                ASSERT_EQ(t.runs.size(), 1u) << w;
                const ShapedRun& r = t.runs[0];
                // Asks for the font with the very properties the layout chose, so both renderings
                // use the same glyphs.
                TTF_Font* f = FontLibrary::Get(r.face, t.bold, px, r.script, r.rtl, r.system);
                ASSERT_NE(f, nullptr);
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, w, SDL_Color{255, 255, 255, 255});
                SDL_Surface* drawn = tex.RenderSurface();
                ASSERT_TRUE(glyphs && drawn) << w;
                // Ink cut off at an edge of the texture would make its sum smaller than the
                // reference.
                EXPECT_EQ(AlphaSum(drawn), AlphaSum(glyphs)) << w << " at " << px << " px";
                SDL_FreeSurface(glyphs);
                SDL_FreeSurface(drawn);
            }
        }
    }
}

namespace {

// The pixels of a texture, read back through the software renderer's target.
std::vector<uint32_t> TexturePixels(SDL_Renderer* r, SDL_Texture* tex) {
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    // Without blending the copy replaces the target's pixels, alpha included, so remains of an
    // earlier copy cannot mix in. The blend mode is set back after reading, since the texture goes
    // on being used.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(r, tex, nullptr, &dst);
    std::vector<uint32_t> out((size_t)w * h);
    // Rows are packed without padding, w * 4 bytes each, to match what SurfacePixels returns.
    SDL_RenderReadPixels(r, &dst, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return out;
}

// Copies row by row and drops any padding after each row, so that the result can be compared
// directly with TexturePixels.
std::vector<uint32_t> SurfacePixels(SDL_Surface* s) {
    std::vector<uint32_t> out((size_t)s->w * s->h);
    for (int y = 0; y < s->h; ++y)
        std::copy_n((const uint32_t*)((const uint8_t*)s->pixels + y * s->pitch), s->w,
                    out.data() + (size_t)y * s->w);
    return out;
}

}  // namespace

TEST_F(TextMeshTest, ANewTextOfTheSameSizeIsWrittenIntoTheTextureItHas) {
    struct Case {
        const char* from;
        const char* to;
        bool sameSize;
    } cases[] = {
        {"1,200", "1,300", true},
        {"1,300", "11,300", false},
        {"88", "1", false},
    };
    for (const Case& c : cases) {
        TextTexture tex;
        TextLayoutParams p;
        p.font = "GodoB";
        p.pixelSize = 30;
        tex.SetLayout(c.from, p);
        SDL_Texture* first = tex.texture();
        ASSERT_NE(first, nullptr) << c.from;
        const int w0 = tex.textureWidth(), h0 = tex.textureHeight();
        tex.SetLayout(c.to, p);
        // Confirms the table's own assumption about the sizes before anything is concluded from
        // it.
        ASSERT_EQ(tex.textureWidth() == w0 && tex.textureHeight() == h0, c.sameSize) << c.to;
        // Read after SetLayout and before texture(), so the rise checked below has to come from
        // the call that writes the pixels.
        const uint64_t version = RenderDevice::textureVersion();
        SDL_Texture* next = tex.texture();
        ASSERT_NE(next, nullptr) << c.to;
        // The changed-rectangle redraw learns of the new pixels through the version.
        EXPECT_GT(RenderDevice::textureVersion(), version) << c.to;
        // Identity is checked just for equal sizes. For a different size the pointer proves
        // nothing, because a new texture may get the address of a freed one.
        if (c.sameSize) {
            EXPECT_EQ(next, first) << c.from << " -> " << c.to;
        }
        int w = 0, h = 0;
        SDL_QueryTexture(next, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, tex.textureWidth()) << c.to;
        EXPECT_EQ(h, tex.textureHeight()) << c.to;
        // Rendered anew from the same layout, this shows what the texture should hold. Any pixel
        // left over from the old text would make the two differ.
        SDL_Surface* fresh = tex.RenderSurface();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(TexturePixels(renderer.get(), next), SurfacePixels(fresh))
            << c.from << " -> " << c.to;
        SDL_FreeSurface(fresh);
    }
}
