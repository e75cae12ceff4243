/*
 * Hooks of the test popups and scenes write to the one string list behind Log(), so a test can
 * check which hooks ran and in what order. UIFixture resets the engine's global state, registers
 * the popup and scene types by name, and lets a test drive them by hand: act on ui, call Step or
 * Steps, then read the hooks back with TakeLog.
 */
#pragma once
// Test popups and scenes for the popup framework, and a fixture that steps frames the way
// App does (without a window).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "ui/PopupBaseAnimation.h"
#include "ui/SceneBase.h"
#include "ui/UIManager.h"

namespace uitest {

// The local static of an inline function is one list for the whole program, even when several test
// files include this header.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A popup without animations that records its hooks.
template <const char* Name>
class PlainPopup : public PopupBase {
  public:
    static constexpr std::string_view ClassName = Name;
    PlainPopup() : PopupBase(Name) {}
    void OnFocus() override { Log().push_back(std::string(Name) + ".OnFocus"); }
    void OnDefocus() override { Log().push_back(std::string(Name) + ".OnDefocus"); }
    void AndroidBackKey() override { Log().push_back(std::string(Name) + ".Back"); }
};
// A string literal cannot be a template argument, so each name is an array with linkage. Each
// array also makes its own class: PopupA and PopupB are different types.
inline constexpr char kPlainA[] = "TestPopupA";
inline constexpr char kPlainB[] = "TestPopupB";
inline constexpr char kPlainC[] = "TestPopupC";
using PopupA = PlainPopup<kPlainA>;
using PopupB = PlainPopup<kPlainB>;
using PopupC = PlainPopup<kPlainC>;

// Never registered as a template.
class PopupMissing : public PopupBase {
  public:
    static constexpr std::string_view ClassName = "TestPopupMissing";
};

// An animated popup counting its button connections.
template <const char* Name>
class AnimPopup : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = Name;
    AnimPopup() : PopupBaseAnimation(Name) {}
    void AddButtonEvent() override { ++buttons; }
    void RemoveButtonEvent() override { --buttons; }
    // Logs before calling the base, so entries caused by the base's own handling come after
    // CloseDone.
    void OnCompleteCloseAniamtion() override {
        Log().push_back(std::string(Name) + ".CloseDone");
        PopupBaseAnimation::OnCompleteCloseAniamtion();
    }
    // Adds minus removes: 1 while connected once, 0 when balanced, 2 if connected twice in a row.
    int buttons = 0;
};
inline constexpr char kAnimP[] = "TestAnimPopup";
inline constexpr char kAnimQ[] = "TestAnimPopupQ";
using AnimP = AnimPopup<kAnimP>;
using AnimQ = AnimPopup<kAnimQ>;

// Scene controllers: two with scenes, one without (like the start-up scene).
template <const char* Name>
class TestScene : public SceneBase {
  public:
    static constexpr std::string_view SceneName = Name;
    TestScene() : SceneBase(Name) {}
    void OnLoadedComplete() override { Log().push_back(std::string(Name) + ".Loaded"); }
    void AndroidBackKey() override { Log().push_back(std::string(Name) + ".Back"); }
    void OnFocus() override { Log().push_back(std::string(Name) + ".Focus"); }
    void OnDefocus() override { Log().push_back(std::string(Name) + ".Defocus"); }
};
inline constexpr char kSceneOne[] = "TestSceneOne";
inline constexpr char kSceneTwo[] = "TestSceneTwo";
using SceneOne = TestScene<kSceneOne>;
using SceneTwo = TestScene<kSceneTwo>;
class SceneNoName : public SceneBase {};
// Inherits its base's scene.
class SceneOneChild : public SceneOne {};

class UIFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        RoutineScheduler::StopAll();
        SceneManager::Reset();
        UIManager::ResetForTests();
        // Cleared after the resets, so a hook that fires during them leaves no entry for the test.
        Log().clear();
        Register<PopupA>();
        Register<PopupB>();
        Register<PopupC>();
        Register<AnimP>();
        Register<AnimQ>();
        SceneManager::RegisterScene(kSceneOne, [] { return std::make_unique<SceneOne>(); });
        SceneManager::RegisterScene(kSceneTwo, [] { return std::make_unique<SceneTwo>(); });
        ui = UIManager::Instance();
    }
    // Resets in the reverse order of SetUp, so the next test does not inherit popups, scenes,
    // routines or time.
    void TearDown() override {
        UIManager::ResetForTests();
        SceneManager::Reset();
        RoutineScheduler::StopAll();
        Time::Reset();
    }
    template <typename T>
    static void Register() {
        Resources::RegisterTemplate(std::string(T::ClassName),
                                    [] { return std::make_unique<T>(); });
    }
    // One frame as App runs it.
    void Step(float dt = 1.0f / 60) {
        Time::Advance(dt);
        SceneManager::ForEachRoot([](Node* r) { r->UpdateTree(); });
        RoutineScheduler::Tick();
        SceneManager::ForEachRoot([](Node* r) { r->LateUpdateTree(); });
        Node::ProcessDestroyed();
        SceneManager::ApplyPendingLoad();
    }
    void Steps(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    // Index of the backdrop and of popup p under the popup root.
    int BackIndex() const { return ui->popupBack()->GetSiblingIndex(); }
    static int IndexOf(const Node* p) { return p->GetSiblingIndex(); }
    // Copies and then clears, so each call returns just the entries since the previous one.
    static std::vector<std::string> TakeLog() {
        auto l = Log();
        Log().clear();
        return l;
    }

    UIManager* ui = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace uitest
