// What reaches the pixels: world sprites through the camera, UI through the canvas, tint,
// alpha, rotation, scroll clipping, the letterbox margins, and the PNG screenshot.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Screenshot.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollArea.h"

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBackground{0, 0, 1, 1};

class RenderFrame : public ::testing::Test {
  protected:
    void Start(int w, int h) {
        AppConfig c;
        c.headless = true;
        c.width = w;
        c.height = h;
        c.audio = false;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        SceneManager::RegisterScene("Test", [this] {
            auto r = std::make_unique<Node>("Root");
            root = r.get();
            r->AddChild<Camera>()->backgroundColor = kBackground;
            canvas = r->AddChild<Canvas>();
            return r;
        });
        SceneManager::LoadScene("Test");
        SceneManager::ApplyPendingLoad();
    }
    void TearDown() override { app.reset(); }

    SpriteRenderer* Square(Vector3 pos, Color color, float degrees = 0) {
        auto* s = root->AddChild<SpriteRenderer>();
        s->SetSprite(SpriteLibrary::White());
        s->size = {1, 1};
        s->color = color;
        s->SetLocalPosition(pos);
        s->SetLocalEulerAngles({0, 0, degrees});
        return s;
    }
    SDL_Color Pixel(int x, int y) {
        SDL_Color c{};
        EXPECT_TRUE(Screenshot::ReadPixel(app->sdlRenderer(), x, y, c)) << x << "," << y;
        return c;
    }

    std::unique_ptr<App> app;
    Node* root = nullptr;
    Canvas* canvas = nullptr;
};

MATCHER_P3(IsRGB, r, g, b, "") {
    return std::abs(arg.r - r) <= 2 && std::abs(arg.g - g) <= 2 && std::abs(arg.b - b) <= 2;
}

// 540 x 960: 75 pixels per world unit, 0.75 pixels per canvas unit.
TEST_F(RenderFrame, WorldAndUIQuadsLandWhereTheCameraAndCanvasSay) {
    Start(540, 960);
    Square({0, 0, 0}, kRed);
    Square({2, 0, 0}, kRed, 45);          // rotated: reaches 0.707 from its centre
    Square({-2, 0, 0}, {1, 1, 1, 0.5f});  // half white over the background
    auto* ui = canvas->AddChild<UIImage>();
    ui->color = kGreen;
    ui->sizeDelta = {100, 100};
    ui->SetAnchoredPosition({0, 400});
    app->Step(1.0f / 60);

    EXPECT_THAT(Pixel(270, 480), IsRGB(255, 0, 0));
    EXPECT_THAT(Pixel(270 + 34, 480), IsRGB(255, 0, 0));  // inside the 75 px square
    EXPECT_THAT(Pixel(270 + 40, 480), IsRGB(0, 0, 255));  // just outside it
    // The turned square covers x + 0.6 units on its axis, the plain one would not.
    EXPECT_THAT(Pixel(270 + 150 + 45, 480), IsRGB(255, 0, 0));
    EXPECT_THAT(Pixel(270 + 150 + 30, 480 - 30), IsRGB(0, 0, 255));
    EXPECT_THAT(Pixel(270 - 150, 480), IsRGB(128, 128, 255));
    // UI: canvas y 400 is 300 pixels above the centre.
    EXPECT_THAT(Pixel(270, 180), IsRGB(0, 255, 0));
    EXPECT_THAT(Pixel(270 + 40, 180), IsRGB(0, 0, 255));
}

TEST_F(RenderFrame, UIDrawsOverWorldAndScrollAreaClipsItsContent) {
    Start(540, 960);
    Square({0, 0, 0}, kRed)->sortingOrder = 1000;  // orders never lift world over UI
    auto* cover = canvas->AddChild<UIImage>();
    cover->color = kGreen;
    cover->sizeDelta = {200, 200};
    auto* area = canvas->AddChild<UIScrollArea>();
    area->sizeDelta = {400, 200};
    area->SetAnchoredPosition({0, -400});
    auto* tall = area->AddChild<UIImage>();
    tall->color = kRed;
    tall->sizeDelta = {100, 1000};
    app->Step(1.0f / 60);
    EXPECT_THAT(Pixel(270, 480), IsRGB(0, 255, 0));
    // The area spans canvas y -500..-300 (pixels 705..855 from the top); the image runs past.
    EXPECT_THAT(Pixel(270, 780), IsRGB(255, 0, 0));
    EXPECT_THAT(Pixel(270, 700), IsRGB(0, 0, 255));
    EXPECT_THAT(Pixel(270, 860), IsRGB(0, 0, 255));
}

TEST_F(RenderFrame, ScreenshotWritesThePNGOfTheFrame) {
    Start(540, 960);
    Square({0, 0, 0}, kRed);
    auto dir =
        std::filesystem::temp_directory_path() / ("orrivale-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "frame.png").string();
    app->RequestScreenshot(path);
    app->Step(1.0f / 60);
    ASSERT_FALSE(app->screenshotFailed());
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 540);
    EXPECT_EQ(rgba->h, 960);
    auto at = [&](int x, int y) {
        const Uint8* p = (const Uint8*)rgba->pixels + y * rgba->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    };
    EXPECT_THAT(at(270, 480), IsRGB(255, 0, 0));
    EXPECT_THAT(at(5, 5), IsRGB(0, 0, 255));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove_all(dir);
}

// 1280 x 720: the 9:16 area is 405 pixels wide, centred with 437.5-pixel black margins.
TEST_F(RenderFrame, WideWindowIsLetterboxedAndPointsMapIntoTheCanvas) {
    Start(1280, 720);
    EXPECT_EQ(Screen::width(), 405);
    EXPECT_EQ(Screen::height(), 720);
    SDL_Rect vp = Screen::viewport();
    EXPECT_EQ(vp.x, 437);
    EXPECT_NEAR(canvas->size().x, 720, 0.01f);
    EXPECT_NEAR(canvas->size().y, 1280, 0.01f);

    struct Case {
        Vector2 window;
        Vector2 canvas;
    } cases[] = {
        {{437 + 202.5f, 360}, {0, 0}},
        {{437, 720}, {-360, -640}},
        {{437 + 405, 0}, {360, 640}},
        {{100, 360}, {(100 - 437 - 202.5f) / 0.5625f, 0}},  // in the margin: off the canvas
    };
    for (const Case& c : cases) {
        Vector2 got = canvas->ScreenToCanvas(Screen::WindowToScreen(c.window));
        EXPECT_NEAR(got.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(got.y, c.canvas.y, 0.01f);
    }

    int clicks = 0;
    auto* full = canvas->AddChild<UIButton>();
    full->Stretch();
    full->onClick.Add([&] { ++clicks; });
    app->Step(1.0f / 60);
    EXPECT_THAT(Pixel(100, 360), IsRGB(0, 0, 0));
    EXPECT_THAT(Pixel(1200, 360), IsRGB(0, 0, 0));
    EXPECT_THAT(Pixel(640, 360), IsRGB(255, 255, 255));
    // Presses in the margin reach nothing; in the area they do.
    Input::SimulatePointerDown(Screen::WindowToScreen({100, 360}));
    Input::SimulatePointerUp(Screen::WindowToScreen({100, 360}));
    EXPECT_EQ(clicks, 0);
    Input::SimulatePointerDown(Screen::WindowToScreen({640, 360}));
    Input::SimulatePointerUp(Screen::WindowToScreen({640, 360}));
    EXPECT_EQ(clicks, 1);
}

// A sky that fills the window covers the margins beside the 9:16 frame too, under the frame's
// own drawing; without one the margins stay black.
TEST_F(RenderFrame, SkyFillsTheWholeWindowBesideThePortraitFrame) {
    Start(1280, 720);
    auto* sky = Square({0, 0, 0}, kGreen);
    sky->sortingOrder = -100;
    sky->fillsWindow = true;
    Square({0, 0, 0}, kRed);
    app->Step(1.0f / 60);
    for (int x : {2, 100, 436, 843, 1200, 1277})
        for (int y : {2, 360, 717}) EXPECT_THAT(Pixel(x, y), IsRGB(0, 255, 0)) << x << "," << y;
    EXPECT_THAT(Pixel(640, 360), IsRGB(255, 0, 0));  // the frame draws over it
    sky->fillsWindow = false;
    app->Step(1.0f / 60);
    EXPECT_THAT(Pixel(100, 360), IsRGB(0, 0, 0));
}

TEST_F(RenderFrame, TallScreenKeepsTheWidthAndShowsMoreHeight) {
    Start(540, 1170);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 1170);
    EXPECT_NEAR(canvas->size().x, 720, 0.01f);
    EXPECT_NEAR(canvas->size().y, 1560, 0.01f);
    // A top-anchored child keeps its distance from the top when the canvas grows.
    auto* bar = canvas->AddChild<UIImage>();
    bar->anchorMin = bar->anchorMax = {0.5f, 1};
    bar->SetAnchoredPosition({0, -50});
    app->ResizeOutput(540, 960);
    app->Step(1.0f / 60);
    EXPECT_NEAR(canvas->size().y, 1280, 0.01f);
    EXPECT_NEAR(bar->localPosition().y, 640 - 50, 0.01f);
    EXPECT_NEAR(bar->anchoredPosition().y, -50, 0.01f);
}

}  // namespace
