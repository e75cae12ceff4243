// Pointer routing: UI before world, top-most first, backdrops block, captured releases,
// clipped scroll content, and one press for a touch that SDL also reports as a mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollArea.h"
#include "engine/UIToggle.h"

namespace {

// 720 x 1280 output: canvas units are pixels, screen centre is canvas (0, 0) and world
// (0, 0), 100 pixels per world unit.
class InputRouting : public ::testing::Test {
  protected:
    void SetUp() override {
        AppConfig c;
        c.headless = true;
        c.width = 720;
        c.height = 1280;
        c.audio = false;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        SceneManager::RegisterScene("Test", [this] {
            auto r = std::make_unique<Node>("Root");
            root = r.get();
            world = r->AddChild<Node>("World");
            canvas = r->AddChild<Canvas>();
            return r;
        });
        SceneManager::LoadScene("Test");
        SceneManager::ApplyPendingLoad();
    }
    void TearDown() override { app.reset(); }

    UIButton* AddButton(Node* parent, Vector2 pos, Vector2 size, int* clicks) {
        auto* b = parent->AddChild<UIButton>();
        b->sizeDelta = size;
        b->SetAnchoredPosition(pos);
        b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }
    static Vector2 ScreenOfCanvas(Vector2 c) { return {c.x + 360, c.y + 640}; }
    static void Tap(Vector2 screen) {
        Input::SimulatePointerDown(screen);
        Input::SimulatePointerUp(screen);
    }

    std::unique_ptr<App> app;
    Node* root = nullptr;
    Node* world = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(InputRouting, TopMostButtonTakesTheClickAndBackdropBlocksWhatIsBelow) {
    int lower = 0, upper = 0;
    AddButton(canvas, {0, 0}, {200, 200}, &lower);
    AddButton(canvas, {50, 0}, {200, 200}, &upper);
    Tap(ScreenOfCanvas({20, 0}));  // both overlap here: the later sibling is on top
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    Tap(ScreenOfCanvas({-90, 0}));  // only the lower one
    EXPECT_EQ(lower, 1);

    auto* backdrop = canvas->AddChild<UIImage>("Back");
    backdrop->Stretch();
    backdrop->raycastTarget = true;
    Tap(ScreenOfCanvas({-90, 0}));
    Tap(ScreenOfCanvas({20, 0}));
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 1);

    // A decoration (no raycast target) lets the press through.
    backdrop->raycastTarget = false;
    Tap(ScreenOfCanvas({20, 0}));
    EXPECT_EQ(upper, 2);
}

TEST_F(InputRouting, CanvasOrderBeatsHierarchyOrder) {
    int front = 0, back = 0;
    canvas->sortingOrder = 10;
    AddButton(canvas, {0, 0}, {300, 300}, &front);
    auto* second = root->AddChild<Canvas>("Second");
    AddButton(second, {0, 0}, {300, 300}, &back);
    Tap(ScreenOfCanvas({0, 0}));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST_F(InputRouting, WorldColliderOnlyWhereNoUIRectangle) {
    auto* col = world->AddChild<Collider2D>();
    col->size = {2, 2};  // 200 x 200 pixels around the centre
    int downs = 0, ups = 0, clicks = 0;
    col->onPointerDown.Add([&](const PointerEventData&) { ++downs; });
    col->onPointerUp.Add([&](const PointerEventData&) { ++ups; });
    col->onPointerClick.Add([&](const PointerEventData&) { ++clicks; });
    int button = 0;
    AddButton(canvas, {-50, 0}, {100, 100}, &button);  // covers the collider's left half

    Tap(ScreenOfCanvas({-50, 0}));
    EXPECT_EQ(button, 1);
    EXPECT_EQ(downs, 0);

    Tap(ScreenOfCanvas({60, 0}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);

    // The release goes to the collider that took the press even off it, but is no click.
    Input::SimulatePointerDown(ScreenOfCanvas({60, 0}));
    Input::SimulatePointerMove(ScreenOfCanvas({300, 300}));
    Input::SimulatePointerUp(ScreenOfCanvas({300, 300}));
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(clicks, 1);

    // Hidden colliders and disabled ones take nothing.
    col->enabled = false;
    Tap(ScreenOfCanvas({60, 0}));
    col->enabled = true;
    col->SetActive(false);
    Tap(ScreenOfCanvas({60, 0}));
    EXPECT_EQ(downs, 2);
}

TEST_F(InputRouting, ScrollContentIsClippedAndDragTakesThePressFromAButton) {
    auto* area = canvas->AddChild<UIScrollArea>();
    area->sizeDelta = {400, 400};
    auto* content = area->AddChild<RectTransform>("Content");
    content->sizeDelta = {400, 1200};
    content->SetAnchor({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    area->content = content;
    int inside = 0, outside = 0;
    // Content's top is the area's top (canvas y 200); one button near it, one below the area.
    for (auto [y, counter] : {std::pair{-100.0f, &inside}, std::pair{-700.0f, &outside}}) {
        auto* b = content->AddChild<UIButton>();
        b->sizeDelta = {100, 100};
        b->anchorMin = b->anchorMax = {0.5f, 1};
        b->SetAnchoredPosition({0, y});
        b->onClick.Add([c = counter] { ++*c; });
    }

    Tap(ScreenOfCanvas({0, 100}));
    Tap(ScreenOfCanvas({0, -500}));
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);

    // Dragging up from the button scrolls instead of clicking.
    Input::SimulatePointerDown(ScreenOfCanvas({0, 100}));
    Input::SimulatePointerMove(ScreenOfCanvas({0, 150}));
    Input::SimulatePointerMove(ScreenOfCanvas({0, 400}));
    Input::SimulatePointerUp(ScreenOfCanvas({0, 400}));
    EXPECT_EQ(inside, 1);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1.0f);
    // And never past the content's end.
    area->ScrollBy({0, 5000});
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1.0f);
}

TEST_F(InputRouting, TouchWithItsSynthesisedMouseIsOnePress) {
    int clicks = 0;
    AddButton(canvas, {0, 0}, {200, 200}, &clicks);

    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    auto mouse = [](Uint32 type, int x, int y, Uint32 which) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // SDL sends the finger and a mouse copy of it; a second finger lands meanwhile.
    SDL_Event events[] = {
        finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
        mouse(SDL_MOUSEBUTTONDOWN, 360, 640, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
        finger(SDL_FINGERUP, 8, 0.1f, 0.1f),
        finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
        mouse(SDL_MOUSEBUTTONUP, 360, 640, SDL_TOUCH_MOUSEID),
    };
    for (auto& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->Step(1.0f / 60);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());

    // A real mouse with SDL's touch copy of it (touchId SDL_MOUSE_TOUCHID) is one press too.
    SDL_Event m[] = {mouse(SDL_MOUSEBUTTONDOWN, 360, 640, 0), finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f),
                     mouse(SDL_MOUSEBUTTONUP, 360, 640, 0)};
    m[1].tfinger.touchId = SDL_MOUSE_TOUCHID;
    for (auto& e : m) ASSERT_EQ(SDL_PushEvent(&e), 1);
    app->Step(1.0f / 60);
    EXPECT_EQ(clicks, 2);
    app->Step(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButtonDown());
}

TEST_F(InputRouting, ToggleFlipsOnClickShowsItsMarkAndIgnoresPressesWhenNotInteractable) {
    auto* t = canvas->AddChild<UIToggle>();
    t->sizeDelta = {100, 100};
    auto* mark = t->AddChild<UIImage>("Check");
    t->graphic = mark;
    t->SetIsOnWithoutNotify(false);
    std::vector<bool> changes;
    t->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    Tap(ScreenOfCanvas({0, 0}));
    Tap(ScreenOfCanvas({0, 0}));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mark->activeSelf());
    t->interactable = false;
    Tap(ScreenOfCanvas({0, 0}));
    EXPECT_EQ(changes.size(), 2u);
    // The press shrinks the toggle and the release restores it exactly.
    t->interactable = true;
    Input::SimulatePointerDown(ScreenOfCanvas({0, 0}));
    EXPECT_LT(t->localScale().x, 1.0f);
    Input::SimulatePointerUp(ScreenOfCanvas({0, 0}));
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
}

TEST_F(InputRouting, KeysAndBackKeyBelongToTheNextFrame) {
    Input::SimulateKey(SDLK_ESCAPE, true);
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_TRUE(Input::AnyKeyOrTouchHeld());
    app->Step(1.0f / 60);
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(SDLK_ESCAPE));
    app->Step(1.0f / 60);
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKey(SDLK_ESCAPE));
    Input::SimulateKey(SDLK_ESCAPE, false);
    EXPECT_FALSE(Input::AnyKeyOrTouchHeld());
    Input::SimulatePointerDown({10, 10});
    EXPECT_TRUE(Input::AnyKeyOrTouchHeld());
    Input::SimulatePointerUp({10, 10});
}

}  // namespace

// A window resized while the pointer is held: the pointer has not moved in the window, but
// the picture under it has, so the pointer's screen position (and a held drag) must follow.
TEST_F(InputRouting, ResizeWhileHeldMapsThePointerAnew) {
    struct Recorder : Collider2D {
        std::vector<Vector3> drags;
        void OnDrag(const PointerEventData& e) override { drags.push_back(e.worldPosition); }
    };
    auto* target = world->AddChild<Recorder>();
    target->size = {20, 20};

    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    for (bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        Screen::SetOutputSize(720, 1280, 720, 1280);
        target->drags.clear();
        SDL_Event down{};
        if (finger) {
            down.type = SDL_FINGERDOWN;
            down.tfinger.touchId = 1;
            down.tfinger.x = 0.25f;
            down.tfinger.y = 0.5f;
        } else {
            down.type = SDL_MOUSEBUTTONDOWN;
            down.button.button = SDL_BUTTON_LEFT;
            down.button.x = 180;
            down.button.y = 640;
        }
        Input::HandleEvent(down);
        ASSERT_TRUE(Input::pointerHeld());
        const Vector2 before = Input::mousePosition();
        EXPECT_NEAR(before.x, 180, 0.5f);

        // Twice as wide: the portrait picture is letterboxed in the middle, so the window
        // point (180, 640) now lies left of the picture.
        Screen::SetOutputSize(1440, 1280, 1440, 1280);
        Input::HandleEvent(resized);
        Vector2 expected = Screen::WindowToScreen(finger ? Vector2{360, 640} : Vector2{180, 640});
        EXPECT_NEAR(Input::mousePosition().x, expected.x, 0.5f);
        EXPECT_NEAR(Input::mousePosition().y, expected.y, 0.5f);
        EXPECT_GT(std::abs(Input::mousePosition().x - before.x), 100.0f);
        ASSERT_EQ(target->drags.size(), 1u);
        EXPECT_NEAR(target->drags[0].x,
                    Camera::main()->ScreenToWorldPoint({expected.x, expected.y, 0}).x, 1e-3f);

        SDL_Event up = down;
        up.type = finger ? SDL_FINGERUP : SDL_MOUSEBUTTONUP;
        Input::HandleEvent(up);
        EXPECT_FALSE(Input::pointerHeld());
    }
}
