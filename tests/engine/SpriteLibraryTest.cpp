// Sprites by name: SVGs rasterised at the screen's scale with their borders, misses logged
// once and drawn as nothing, 9-slice keeping the corners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/App.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screenshot.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"

namespace {

// Runs a headless App against a temporary content folder holding two small SVGs, so sprite sizes,
// borders and pixel colours can be worked out by hand from the files written here.
class SpriteLibraryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The content root is shared by the whole process, so it is remembered here and put back
        // in TearDown for the tests that follow.
        oldRoot = Resources::root();
        dir = std::filesystem::temp_directory_path() /
              ("orrivale-sprites-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Sprites");
        std::ofstream(dir / "Sprites" / "panel.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40" )"
               R"(data-border="10 8 10 8"><rect width="80" height="40" fill="#fff"/></svg>)";
        // Top half red, bottom half green: shows which way up a sprite lands.
        std::ofstream(dir / "Sprites" / "updown.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
               R"(<rect width="100" height="50" fill="#ff0000"/>)"
               R"(<rect y="50" width="100" height="50" fill="#00ff00"/></svg>)";
        Resources::SetRoot(dir.string());
        AppConfig c;
        c.headless = true;
        c.width = 540;  // 0.75 pixels per canvas unit
        c.height = 960;
        c.audio = false;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
    }
    void TearDown() override {
        // The app goes first, while the root and the folder it was using are still in place.
        app.reset();
        Resources::SetRoot(oldRoot);
        std::filesystem::remove_all(dir);
    }
    std::string oldRoot;
    std::filesystem::path dir;
    std::unique_ptr<App> app;
};

TEST_F(SpriteLibraryFixture, MissingSpriteIsLoggedOnceAndDrawsNothing) {
    // Capturing starts before the first lookup, since that is the one expected to log.
    Debug::Capture cap;
    const Sprite* a = SpriteLibrary::Get("no_such_sprite");
    const Sprite* b = SpriteLibrary::Get("no_such_sprite");
    // A miss still yields a Sprite, one with a null texture, and the same one each time, so
    // callers get a pointer they can follow.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->texture, nullptr);
    EXPECT_EQ(cap.Count("no_such_sprite"), 1u);
    Node root("root");
    root.SetActive(true);
    auto* s = root.AddChild<SpriteRenderer>();
    s->SetSprite("no_such_sprite");
    auto* img = root.AddChild<UIImage>();
    img->SetSprite("no_such_sprite");
    DrawList list;
    root.CollectDrawTree(list);
    EXPECT_EQ(list.size(), 0u);
    // The renderer and the image looked the name up again and were drawn, yet the count stays at
    // one.
    EXPECT_EQ(cap.Count("no_such_sprite"), 1u);
    EXPECT_FALSE(SpriteLibrary::Exists("no_such_sprite"));
}

TEST_F(SpriteLibraryFixture, SvgIsRasterisedAtScreenScaleWithItsBorders) {
    const Sprite* p = SpriteLibrary::Get("panel");
    ASSERT_NE(p->texture, nullptr);
    // The panel is 80 by 40 units, and at 0.75 pixels per unit it becomes 60 by 30 pixels. Its
    // borders scale alike: 10 gives 7.5 and 8 gives 6. The world size ignores the screen scale: 80
    // units at 100 per world unit is 0.80.
    EXPECT_EQ(p->rect.w, 60);
    EXPECT_EQ(p->rect.h, 30);
    EXPECT_NEAR(p->worldSize().x, 0.80f, 1e-4f);
    EXPECT_NEAR(p->worldSize().y, 0.40f, 1e-4f);
    EXPECT_NEAR(p->border[0], 7.5f, 1e-4f);
    EXPECT_NEAR(p->border[1], 6.0f, 1e-4f);
    EXPECT_EQ(SpriteLibrary::Get("panel"), p);
}

TEST_F(SpriteLibraryFixture, SlicedImageKeepsCornersAndStretchesTheMiddle) {
    Node root("root");
    root.SetActive(true);
    auto* img = root.AddChild<UIImage>();
    img->SetSprite("panel");
    img->type = UIImage::Type::Sliced;
    img->sizeDelta = {300, 100};
    DrawList list;
    root.CollectDrawTree(list);
    // Nine pieces form a three by three grid, so index 4 is the centre. It gets what the borders
    // leave: 300 - 2 * 10 = 280 wide and 100 - 2 * 8 = 84 high.
    ASSERT_EQ(list.size(), 9u);
    const DrawItem& corner = list.items()[0];  // bottom-left
    EXPECT_NEAR(corner.x1 - corner.x0, 10, 1e-3f);
    EXPECT_NEAR(corner.y1 - corner.y0, 8, 1e-3f);
    const DrawItem& middle = list.items()[4];
    EXPECT_NEAR(middle.x1 - middle.x0, 280, 1e-3f);
    EXPECT_NEAR(middle.y1 - middle.y0, 84, 1e-3f);
    // A rectangle smaller than the borders shrinks them together instead of overlapping.
    img->sizeDelta = {10, 100};
    list.Clear();
    root.CollectDrawTree(list);
    // The left and right borders ask for 20 units of a rectangle only 10 wide. Adding up the
    // pieces that share the first item's bottom edge shows that the row still spans just 10.
    float width = 0;
    for (const DrawItem& it : list.items())
        if (it.y0 == list.items()[0].y0) width += it.x1 - it.x0;
    EXPECT_NEAR(width, 10, 1e-3f);
}

TEST_F(SpriteLibraryFixture, FilledImageCutsQuadAndTexelsTogether) {
    Node root("root");
    root.SetActive(true);
    auto* img = root.AddChild<UIImage>();
    img->SetSprite("panel");
    img->type = UIImage::Type::Filled;
    img->fillAmount = 0.25f;
    img->sizeDelta = {200, 100};
    img->fillOrigin = 1;  // from the right
    DrawList list;
    root.CollectDrawTree(list);
    ASSERT_EQ(list.size(), 1u);
    // The rectangle runs from -100 to 100, and a quarter of its 200 units kept from the right is
    // 50 to 100. The texture is 60 pixels wide, so the matching quarter is 15 texels starting at
    // 45; cutting only the quad would squeeze the whole picture into it.
    EXPECT_NEAR(list.items()[0].x0, 50, 1e-3f);
    EXPECT_NEAR(list.items()[0].x1, 100, 1e-3f);
    EXPECT_EQ(list.items()[0].src.x, 45);
    EXPECT_EQ(list.items()[0].src.w, 15);
}

TEST_F(SpriteLibraryFixture, SpritesLandUprightInWorldAndUIAndFlipMirrors) {
    Node* root = nullptr;
    // The factory gives the node away to its caller, and root keeps a plain pointer to it for
    // adding children.
    SceneManager::RegisterScene("S", [&] {
        auto r = std::make_unique<Node>("S");
        root = r.get();
        return r;
    });
    SceneManager::LoadScene("S");
    // Applies the load now rather than waiting for a frame, because root is used on the next line.
    SceneManager::ApplyPendingLoad();
    auto* world = root->AddChild<SpriteRenderer>();
    world->SetSprite("updown");
    world->size = {2, 2};  // 150 x 150 pixels at the centre
    auto* flipped = root->AddChild<SpriteRenderer>();
    flipped->SetSprite("updown");
    flipped->flipY = true;
    // At 75 pixels per world unit, -2.5 lies 187.5 pixels left of the centre. This sprite keeps
    // its natural size of one world unit, 75 pixels, so it is sampled 20 pixels from its middle
    // instead of 40.
    flipped->SetLocalPosition({-2.5f, 0, 0});
    auto* canvas = root->AddChild<Canvas>();
    auto* ui = canvas->AddChild<UIImage>();
    ui->SetSprite("updown");
    ui->sizeDelta = {200, 200};
    // Canvas y points up and screen y down: 400 * 0.75 = 300 pixels above the centre row 480 is
    // row 180.
    ui->SetAnchoredPosition({0, 400});
    app->Step(1.0f / 60);
    // Reduces a pixel to a letter, with thresholds loose enough to tolerate slightly altered
    // colours; a pixel low in both red and green gives '?', which matches no expectation.
    auto px = [&](int x, int y) {
        SDL_Color c{};
        EXPECT_TRUE(Screenshot::ReadPixel(app->sdlRenderer(), x, y, c));
        return (c.r > 200 ? 'R' : c.g > 200 ? 'G' : '?');
    };
    EXPECT_EQ(px(270, 480 - 40), 'R');
    EXPECT_EQ(px(270, 480 + 40), 'G');
    EXPECT_EQ(px(270 - 187, 480 - 20), 'G');  // flipped upside down
    EXPECT_EQ(px(270 - 187, 480 + 20), 'R');
    EXPECT_EQ(px(270, 180 - 40), 'R');  // UI at canvas y 400
    EXPECT_EQ(px(270, 180 + 40), 'G');
}

}  // namespace
