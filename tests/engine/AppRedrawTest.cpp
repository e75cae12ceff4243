// The live frame draws only a changed picture and lets the loop sleep while nothing moves:
// what counts as a change, how long the loop may wait, and ambient motion on its own clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Screenshot.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"

namespace {

class AppRedraw : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        AppConfig c;
        c.headless = true;
        c.audio = false;
        c.width = 90;
        c.height = 160;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        RoutineScheduler::StopAll();
        Time::Reset();
        Input::Reset();
        SceneManager::RegisterScene("Still", [this] {
            auto root = std::make_unique<Node>("Still");
            sprite = root->AddChild<SpriteRenderer>("Sprite");
            sprite->SetSprite(SpriteLibrary::White());
            sprite->size = {1, 1};
            text = root->AddChild<TextMesh>("Text");
            text->SetText("620");
            return root;
        });
        SceneManager::LoadScene("Still");
        SceneManager::ApplyPendingLoad();
    }
    void TearDown() override {
        SceneManager::Reset();
        RoutineScheduler::StopAll();
        app.reset();
        Debug::SetQuiet(false);
    }
    // Live frames until the picture stops changing; answers how many drew.
    int Settle() {
        int drawn = 0;
        for (int i = 0; i < 10; ++i) drawn += app->StepLive(1.0f / 60) ? 1 : 0;
        return drawn;
    }

    std::unique_ptr<App> app;
    SpriteRenderer* sprite = nullptr;
    TextMesh* text = nullptr;
};

TEST_F(AppRedraw, DrawsOnlyWhatChangedAndIdlesWhenStill) {
    EXPECT_GE(Settle(), 1);  // the first frame is always drawn
    EXPECT_FALSE(app->StepLive(1.0f / 60));
    EXPECT_GT(app->IdleWaitSeconds(), 0.0);
    EXPECT_LE(app->IdleWaitSeconds(), App::kMaxIdleWait);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"colour", [&] { sprite->color.a = 0.5f; }},
        {"move",
         [&] {
             sprite->SetLocalPosition({0.25f, 0, 0});
         }},
        {"text of the same width", [&] { text->SetText("623"); }},
        {"hidden", [&] { sprite->SetActive(false); }},
        {"forced (expose)", [&] { app->ForceRedraw(); }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_TRUE(app->StepLive(1.0f / 60)) << c.what;
        EXPECT_EQ(app->IdleWaitSeconds(), 0.0) << c.what;  // moving: no sleep
        EXPECT_FALSE(app->StepLive(1.0f / 60)) << c.what;
    }
    // Step (tests, tools) draws every frame.
    int64_t drawn = app->framesDrawn();
    app->Step(1.0f / 60);
    EXPECT_EQ(app->framesDrawn(), drawn + 1);
}

TEST_F(AppRedraw, SleepsNoLongerThanTheNextTimedRoutineAndNotWhileAPointerIsHeld) {
    Settle();
    ASSERT_GT(app->IdleWaitSeconds(), 0.0);
    auto* owner = SceneManager::FindObjectOfType<SpriteRenderer>();
    bool fired = false;
    owner->Invoke([&] { fired = true; }, 0.05f);
    EXPECT_NEAR(RoutineScheduler::SecondsToNextWake(), 0.05, 1e-3);
    Settle();
    EXPECT_TRUE(fired);
    // A routine that waits for the next frame keeps the loop awake.
    RoutineHandle h = owner->StartRoutine([]() -> Routine {
        for (;;) co_await NextFrame{};
    }());
    Settle();
    EXPECT_EQ(app->IdleWaitSeconds(), 0.0);
    owner->StopRoutine(h);
    Settle();
    EXPECT_GT(app->IdleWaitSeconds(), 0.0);
    Input::SimulatePointerDown({45, 80});
    Settle();
    EXPECT_EQ(app->IdleWaitSeconds(), 0.0);
    Input::SimulatePointerUp({45, 80});
}

TEST_F(AppRedraw, AmbientMotionStepsOnTheSharedClockAndRestsWithoutInput) {
    auto* anim = sprite->AddChild<Animator>("Twinkle");
    anim->ambient = true;
    anim->AddClip("Idle", 1.0f).SetLoop(true).Position({{0, {0, 0, 0}}, {1.0f, {1, 0, 0}}});
    anim->Play("Idle");
    Settle();
    // Thirty frames of 1/60 s cross four ticks of 1/8 s: four pictures, not thirty.
    int drawn = 0;
    for (int i = 0; i < 30; ++i) drawn += app->StepLive(1.0f / 60) ? 1 : 0;
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 5);
    // The motion lost no time: the pose is where half a second of playback puts it.
    EXPECT_NEAR(sprite->localPosition().x, 0.5f + 10.0f / 60, 0.13f);
    // Without input for a while the screen settles.
    for (int i = 0; i < (int)(Animator::kAmbientRestAfter * 60) + 10; ++i) app->StepLive(1.0f / 60);
    EXPECT_FALSE(app->StepLive(1.0f / 60));
    EXPECT_EQ(Settle(), 0);
    Input::SimulateKey(SDLK_SPACE, true);
    Input::SimulateKey(SDLK_SPACE, false);
    drawn = 0;
    for (int i = 0; i < 30; ++i) drawn += app->StepLive(1.0f / 60) ? 1 : 0;
    EXPECT_GE(drawn, 3);
}

}  // namespace

namespace {
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}
}  // namespace

// A window nobody sees (minimised, hidden; a hidden tab or a covered window through SetHidden)
// draws nothing however the scene moves, counts as the game's background (sound holds) and
// wakes only a few times a second; shown again, its first frame is drawn.
TEST_F(AppRedraw, AnUnseenWindowDrawsNothingAndIsInTheBackground) {
    Settle();
    for (Uint8 gone : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        PushWindowEvent(gone);
        const int64_t drawn = app->framesDrawn();
        for (int i = 0; i < 30; ++i) {
            sprite->SetLocalPosition({0.01f * (float)i, 0, 0});
            EXPECT_FALSE(app->StepLive(1.0f / 60));
        }
        EXPECT_EQ(app->framesDrawn(), drawn);
        EXPECT_TRUE(app->hidden());
        EXPECT_TRUE(Application::isPaused());
        EXPECT_TRUE(Audio::inBackground());
        EXPECT_GE(app->IdleWaitSeconds(), App::kHiddenWait);
        PushWindowEvent(gone == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED
                                                          : SDL_WINDOWEVENT_SHOWN);
        EXPECT_TRUE(app->StepLive(1.0f / 60));
        EXPECT_FALSE(Application::isPaused());
        EXPECT_FALSE(Audio::inBackground());
        Settle();
        EXPECT_FALSE(app->StepLive(1.0f / 60));
    }
    app->SetHidden(true);
    sprite->SetLocalPosition({0.5f, 0, 0});
    EXPECT_FALSE(app->StepLive(1.0f / 60));
    app->SetHidden(false);
    EXPECT_TRUE(app->StepLive(1.0f / 60));
}

namespace {
std::vector<uint8_t> Pixels(SDL_Renderer* r) {
    SDL_Surface* s = Screenshot::Capture(r);
    if (!s) return {};
    std::vector<uint8_t> out((const uint8_t*)s->pixels,
                             (const uint8_t*)s->pixels + (size_t)s->pitch * s->h);
    SDL_FreeSurface(s);
    return out;
}
}  // namespace

// A live frame draws again only the rectangle around what changed, and its picture is the
// one a whole frame makes, pixel for pixel: over the rest of the scene, under what lies on
// top, with the old place of a moved item wiped.
TEST_F(AppRedraw, ALiveFrameRedrawsTheChangedRectangleAndMatchesAWholeFrame) {
    auto* over =
        SceneManager::FindObjectOfType<SpriteRenderer>()->parent()->AddChild<SpriteRenderer>(
            "Over");
    over->SetSprite(SpriteLibrary::White());
    over->size = {0.6f, 0.6f};
    over->color = {0.2f, 0.4f, 0.9f, 0.7f};
    over->sortingOrder = 5;
    over->SetLocalPosition({0.3f, 0.2f, 0});
    sprite->color = {0.9f, 0.5f, 0.1f, 1};
    Settle();
    const int area = app->lastDirtyRect().w * app->lastDirtyRect().h;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"move under another item",
         [&] {
             sprite->SetLocalPosition({0.4f, -0.3f, 0});
         }},
        {"colour",
         [&] {
             sprite->color = {0.1f, 0.8f, 0.3f, 0.6f};
         }},
        {"move the top item",
         [&] {
             over->SetLocalPosition({-0.5f, 0.6f, 0});
         }},
        {"scale",
         [&] {
             sprite->SetLocalScale({1.3f, 0.7f, 1});
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        ASSERT_TRUE(app->StepLive(1.0f / 60)) << c.what;
        const SDL_Rect d = app->lastDirtyRect();
        EXPECT_GT(d.w * d.h, 0) << c.what;
        EXPECT_LT(d.w * d.h * 4, area) << c.what << ": a small part of the picture";
        const auto live = Pixels(app->sdlRenderer());
        app->Step(0);  // a whole frame straight to the output
        EXPECT_EQ(live, Pixels(app->sdlRenderer())) << c.what;
        app->ForceRedraw();  // the kept picture missed the whole frame
        Settle();
    }
}
