// The three tile colours seen through simulations of deuteranopia and protanopia (Machado,
// Oliveira and Fernandes 2009, full severity) and in greyscale: with colour-vision marks on,
// every pair of tiles stays apart in a patch of clearly different pixels, not by hue alone.
#include <SDL.h>

#include <array>
#include <cmath>
#include <functional>

#include "board/GameTile.h"
#include "engine/AccessibilityOptions.h"
#include "engine/Camera.h"
#include "engine/Screenshot.h"
#include "tests/board/BoardSceneFixture.h"

namespace {

using Rgb = std::array<float, 3>;
using Simulation = std::function<Rgb(Rgb)>;

// Undoes the sRGB curve, because both the matrices and the luminance weights below work on linear
// light. A stored 0.5 becomes about 0.214.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToSrgb(float c) {
    // The matrices have negative weights, so a result can leave 0..1: pure blue gives -0.228 in
    // the deuteranopia red row, which is clamped to 0 before encoding.
    c = std::fmin(std::fmax(c, 0.0f), 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
// Holds the nine weights row by row, so m[3] to m[5] make the green output. They are captured by
// value because the returned function outlives the parameter.
Simulation Matrix(std::array<float, 9> m) {
    return [m](Rgb c) {
        Rgb l{ToLinear(c[0]), ToLinear(c[1]), ToLinear(c[2])};
        Rgb o;
        for (int i = 0; i < 3; ++i)
            o[i] = ToSrgb(m[i * 3] * l[0] + m[i * 3 + 1] * l[1] + m[i * 3 + 2] * l[2]);
        return o;
    };
}

struct Vision {
    const char* name;
    Simulation simulate;
};

// Each matrix row adds up to 1 within rounding, so greys pass through unchanged and only coloured
// pixels shift.
const Vision kVisions[] = {
    {"deuteranopia", Matrix({0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f,
                             -0.011820f, 0.042940f, 0.968881f})},
    {"protanopia", Matrix({0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f,
                           -0.003882f, -0.048116f, 1.051998f})},
    {"greyscale",
     [](Rgb c) {
         // The weighted sum is taken in linear light and then encoded again. Pure green gives
         // 0.7152, which is stored as about 0.86 in all three channels.
         float y =
             ToSrgb(0.2126f * ToLinear(c[0]) + 0.7152f * ToLinear(c[1]) + 0.0722f * ToLinear(c[2]));
         return Rgb{y, y, y};
     }},
};

class ColourVision : public BoardSceneFixture {
  protected:
    void SetUp() override {
        BoardSceneFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a half-built scene.
        if (HasFatalFailure()) return;
        camera = root->AddChild<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        // The marks setting is global and both tests change it, so it is put back before the next
        // test runs.
        AccessibilityOptions::ResetForTests();
        BoardSceneFixture::TearDown();
    }
    // The three colours side by side, drawn and read back: one picture per tile.
    std::array<std::vector<Rgb>, 3> DrawTiles() {
        std::array<GameTile*, 3> tiles{};
        for (int i = 0; i < 3; ++i) {
            tiles[i] = PoolingManager::Instance()->PopItem<GameTile>();
            tiles[i]->SetParent(root, false);
            // The tiles stand at x -1.2, 0 and 1.2. With bodies 0.72 wide, 0.48 stays free between
            // neighbours and no picture takes in another tile.
            tiles[i]->SetLocalPosition({(i - 1) * 1.2f, 0, 0});
            tiles[i]->SetData(0, 0, static_cast<TILE_TYPE>(i + 1), TileData::COIN_TYPE::NONE, false,
                              Color::white());
        }
        Frames(1);
        s_app->DrawFrame();
        SDL_Surface* shot = Screenshot::Capture(s_app->sdlRenderer());
        std::array<std::vector<Rgb>, 3> out;
        // A failed capture gives three empty pictures, which the calling test turns into a
        // failure.
        if (!shot) return out;
        const float half = 0.36f;  // the tile's body: 72 of its 78 canvas units
        for (int i = 0; i < 3; ++i) {
            Vector3 c = tiles[i]->position();
            Vector3 lo = camera->WorldToScreenPoint({c.x - half, c.y - half, 0});
            Vector3 hi = camera->WorldToScreenPoint({c.x + half, c.y + half, 0});
            // Screen points count upwards and surface rows downwards, so the upper corner gives
            // the first row. Rounding inwards leaves out partly covered edge pixels: from 10.3 to
            // 50.7, columns 11 to 49 are read.
            for (int y = (int)std::ceil(shot->h - hi.y); y < (int)(shot->h - lo.y); ++y)
                for (int x = (int)std::ceil(lo.x); x < (int)hi.x; ++x) {
                    // Rows are stepped by the pitch in bytes, which may be larger than the width
                    // times four.
                    const uint8_t* p =
                        static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
                    out[i].push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f});
                }
            PoolingManager::Instance()->PushItem<GameTile>(tiles[i]);
        }
        SDL_FreeSurface(shot);
        return out;
    }
    // Pixels that differ clearly (a colour distance a viewer sees at a glance) between two
    // pictures of one size, both seen through the simulation.
    static int ClearlyDifferent(const std::vector<Rgb>& a, const std::vector<Rgb>& b,
                                const Simulation& sim) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            Rgb x = sim(a[i]), y = sim(b[i]);
            float d = std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                                (x[2] - y[2]) * (x[2] - y[2]));
            // The distance is measured on encoded channels, where black to white is about 1.73.
            // Between two greys, 0.3 means a step of about 0.17 per channel.
            n += d > 0.3f ? 1 : 0;
        }
        return n;
    }
    Camera* camera = nullptr;
};

TEST_F(ColourVision, EveryPairOfTilesStaysApartWithMarks) {
    AccessibilityOptions::SetColourMarks(true);
    auto pictures = DrawTiles();
    // Without this check an empty capture would pass, since the area and the count would both be
    // 0.
    ASSERT_FALSE(pictures[0].empty());
    const int area = static_cast<int>(pictures[0].size());
    for (const Vision& v : kVisions)
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                int n = ClearlyDifferent(pictures[a], pictures[b], v.simulate);
                // A patch of at least 3 % of the tile: the marks' shapes differ there.
                EXPECT_GE(n, area * 3 / 100) << v.name << " tiles " << a + 1 << " and " << b + 1;
            }
}

TEST_F(ColourVision, MarksAreOffUnlessChosenAndFollowTheChoice) {
    auto* tile = PoolingManager::Instance()->PopItem<GameTile>();
    tile->SetParent(root, false);
    tile->SetData(0, 0, TILE_TYPE::TYPE_02, TileData::COIN_TYPE::NONE, false, Color::white());
    EXPECT_EQ(tile->shownMark(), nullptr);
    AccessibilityOptions::SetColourMarks(true);
    // The tile is set again after the choice changes, and the mark is expected from that call on.
    tile->SetTile();
    EXPECT_NE(tile->shownMark(), nullptr);
    tile->SetMapBackTile();
    EXPECT_EQ(tile->shownMark(), nullptr) << "an empty cell has no colour to mark";
    PoolingManager::Instance()->PushItem<GameTile>(tile);
}

}  // namespace
