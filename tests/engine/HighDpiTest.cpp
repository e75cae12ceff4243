// A window whose drawable has twice its points (a 2x screen): text is rasterised at the
// drawable's pixels, and pointer positions in window points land on the same spot.
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/FontLibrary.h"
#include "engine/RenderDevice.h"
#include "engine/Screen.h"
#include "engine/TextTexture.h"
#include "engine/UIText.h"

namespace {

class HighDpi : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FontLibrary::EnsureInit());
        m_target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_target);
        ASSERT_NE(m_renderer, nullptr);
    }
    void TearDown() override {
        TextTexture::ReleaseAllTextures();
        RenderDevice::Set(nullptr, 1.0f);
        Screen::SetOutputSize(540, 960, 540, 960);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_target);
    }
    // What App does for a window of 540 x 960 points whose drawable is scale times larger.
    void Output(int scale) {
        int w = 540 * scale, h = 960 * scale;
        Screen::SetOutputSize(w, h, 540, 960);
        RenderDevice::Set(m_renderer, static_cast<float>(w) / Canvas::kReferenceResolution.x);
    }
    static int RasterHeight() {
        UIText text;
        text.SetFontSize(40);
        text.SetText("Score 96");
        return text.drawLayout().height;
    }

  private:
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

TEST_F(HighDpi, TextIsRasterisedAtTheDrawablesPixels) {
    Output(1);
    const int one = RasterHeight();
    Output(2);
    const int two = RasterHeight();
    ASSERT_GT(one, 0);
    EXPECT_NEAR(two, 2 * one, 2) << "glyphs drawn from twice the pixels, not stretched";
}

TEST_F(HighDpi, WindowPointsMapToDrawablePixels) {
    Output(2);
    // SDL reports the pointer in window points, top-left origin; the game works in pixels,
    // bottom-left origin.
    Vector2 p = Screen::WindowToScreen({135, 240});
    EXPECT_FLOAT_EQ(p.x, 270);
    EXPECT_FLOAT_EQ(p.y, 1920 - 480);
}

}  // namespace
