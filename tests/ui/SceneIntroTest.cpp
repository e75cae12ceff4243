/*
 * Plays the intro scene in a headless App and judges it twice: by the fade state the UI manager
 * reports, and by the pixels of a saved frame. The two helpers turn a pixel of that picture into a
 * single brightness that can be compared with a limit.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/SceneManager.h"
#include "engine/UIText.h"
#include "ui/SceneIntro.h"
#include "ui/UIManager.h"

namespace {

// RGBA32 stores red, green, blue and alpha in that byte order on any machine, which Brightness
// relies on. Rows are pitch bytes apart, possibly more than width * 4. The point must lie inside
// the picture.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    Uint32 p = 0;
    std::memcpy(&p, (Uint8*)rgba->pixels + y * rgba->pitch + x * 4, 4);
    SDL_FreeSurface(rgba);
    return p;
}
// The sum of red, green and blue, from 0 to 765; alpha is left out.
int Brightness(Uint32 rgba) {
    const Uint8* c = reinterpret_cast<const Uint8*>(&rgba);
    return c[0] + c[1] + c[2];
}

}  // namespace

TEST(SceneIntro, StartsOnBlackAndFadesUpToTheTitleOverTheSky) {
    AppConfig c;
    c.headless = true;
    c.audio = false;
    c.width = 360;
    c.height = 640;
    auto app = std::make_unique<App>(c);
    ASSERT_TRUE(app->ok());
    UIManager::ResetForTests();
    SceneIntro::RegisterScene();
    SceneManager::LoadScene(SceneIntro::kSceneId);
    SceneManager::ApplyPendingLoad();

    auto* intro = dynamic_cast<SceneIntro*>(SceneManager::activeRoot());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->title()->text(), "Orrivale");
    UIManager* ui = UIManager::Instance();
    EXPECT_EQ(ui->fadeState(), UIManager::FADE_STATE::FADE_IN);
    // No frame has run since the load, so the cover must already be nearly opaque or the sky would
    // flash up first.
    EXPECT_GT(ui->fadeOutIn->imageFade()->color.a, 0.9f);

    for (int i = 0; i < 30; ++i) app->Step(1.0f / 60);
    EXPECT_EQ(ui->fadeState(), UIManager::FADE_STATE::NONE);

    // The process id keeps test runs going on at the same time from overwriting each other's
    // picture.
    std::string shot = (std::filesystem::temp_directory_path() /
                        ("orrivale-intro-" + std::to_string(getpid()) + ".png"))
                           .string();
    app->RequestScreenshot(shot);
    app->Step(1.0f / 60);
    SDL_Surface* img = IMG_Load(shot.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    // The sky is dark navy, not black; the title (pale gold) is brighter than the sky.
    Uint32 sky = PixelAt(img, 10, 10);
    int skyB = Brightness(sky);
    EXPECT_GT(skyB, 0);
    EXPECT_LT(skyB, 200);
    int brightest = 0;
    // The title sits 180 units above the middle of a 1280-unit-high layout. At 640 pixels that is
    // 320 - 90 = row 230.
    int titleY = img->h / 2 - (int)(180 * img->h / 1280.0f);
    // Letters have gaps, so the whole row is scanned and its brightest pixel counts.
    for (int x = 0; x < img->w; ++x)
        brightest = std::max(brightest, Brightness(PixelAt(img, x, titleY)));
    EXPECT_GT(brightest, 450);
    SDL_FreeSurface(img);
    if (!std::getenv("ORRIVALE_KEEP_SHOTS")) std::filesystem::remove(shot);
    app.reset();
}
