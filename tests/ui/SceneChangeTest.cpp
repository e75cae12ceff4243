/*
 * Exercises scene changes through the UI manager, plain and faded, and what becomes of popups and
 * scene hooks around them. A change only requests a load, and a later Step applies it. Hooks and
 * callbacks write into one shared log, so its order shows who ran first. TakeLog also empties that
 * log, so an expectation covers just what happened since the previous TakeLog.
 */
#include "UIManagerTestSupport.h"

#include "engine/Renderer.h"
#include "engine/UIImage.h"

using namespace uitest;

namespace {
using FS = UIManager::FADE_STATE;
}

TEST_F(UIFixture, SceneChangeWithFadeLoadsWhileBlackAndCallsBackInOrder) {
    ui->SetScene<SceneOne>();
    Step(0.05f);  // the fade's first step uses the frame it starts in
    ASSERT_EQ(SceneManager::activeSceneName(), kSceneOne);
    TakeLog();

    ui->SetSceneWithFade<SceneTwo>([] { Log().push_back("out"); }, [] { Log().push_back("in"); });
    UIImage* img = ui->fadeOutIn->imageFade();
    EXPECT_EQ(ui->fadeState(), FS::FADE_OUT);
    EXPECT_TRUE(img->activeSelf());
    std::vector<float> alphas;
    // The limit of 20 samples keeps a fade that never finishes from hanging the test.
    while (ui->fadeState() == FS::FADE_OUT && alphas.size() < 20) {
        alphas.push_back(img->color.a);
        // An empty log means the fade-out callback has not run yet, and until then the old scene
        // must stay active.
        if (Log().empty()) {
            EXPECT_EQ(SceneManager::activeSceneName(), kSceneOne);
        }
        Step(0.05f);
    }
    // Four 0.05 s steps of the 0.2 s fade reach black, then a black frame, the callback and
    // the switch.
    ASSERT_GE(alphas.size(), 4u);
    // A sample is taken before its step, and the fade has already used the 0.05 s frame it started
    // in. The samples therefore run 0.25, 0.5, 0.75, 1: index 1 is half black and index 3 fully
    // black.
    EXPECT_NEAR(alphas[1], 0.5f, 1e-4f);
    EXPECT_NEAR(alphas[3], 1.0f, 1e-4f);
    EXPECT_EQ(SceneManager::activeSceneName(), kSceneTwo);
    EXPECT_EQ(TakeLog(), (Strings{"out"}));
    // Setting a scene replaces the list instead of adding to it, so no earlier scene is left to go
    // back to.
    ASSERT_EQ(ui->listOpenScene.size(), 1u);
    EXPECT_EQ(ui->listOpenScene.back(), SceneType::Of<SceneTwo>());

    EXPECT_EQ(ui->fadeState(), FS::FADE_IN);
    for (int i = 0; i < 10; ++i) Step(0.05f);
    EXPECT_EQ(ui->fadeState(), FS::NONE);
    EXPECT_FALSE(img->activeSelf());
    // The loaded hook comes after the fade-in callback, once the new scene is fully visible.
    EXPECT_EQ(TakeLog(), (Strings{"in", "TestSceneTwo.Loaded"}));

    // The loaded hook runs once per change.
    ui->FadeInOut({}, {});
    for (int i = 0; i < 20; ++i) Step(0.05f);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UIFixture, SceneListHasNoDuplicatesAndBacksUp) {
    ui->OpenScene<SceneOne>();
    ui->OpenScene<SceneTwo>();
    ui->OpenScene<SceneOne>();
    // Opening a listed scene again moves it to the end: One, Two, One leaves Two, One. Going back
    // then drops One and loads Two.
    ASSERT_EQ(ui->listOpenScene.size(), 2u);
    EXPECT_EQ(ui->listOpenScene.front(), SceneType::Of<SceneTwo>());
    ui->BackScene();
    Step();
    EXPECT_EQ(SceneManager::activeSceneName(), kSceneTwo);
    ui->BackScene();  // one left: nothing
    EXPECT_FALSE(SceneManager::isLoadPending());
    EXPECT_EQ(ui->listOpenScene.size(), 1u);

    // A controller without a scene is ignored; a derived one inherits its base's scene.
    std::vector<std::string> changed;
    // The event fires inside OpenScene itself, so the names can be checked without stepping a
    // frame.
    ui->m_onChangeScene.Add(
        [&](const void*, const UIManager::ChangeSceneArgs& a) { changed.push_back(a.sceneName); });
    ui->OpenScene<SceneNoName>();
    EXPECT_TRUE(changed.empty());
    EXPECT_FALSE(SceneManager::isLoadPending());
    ui->OpenScene<SceneOneChild>();
    EXPECT_EQ(changed, (Strings{kSceneOne}));
}

TEST_F(UIFixture, BackSceneWithFadeFromASingleSceneDoesNothing) {
    ui->SetScene<SceneOne>();
    Step();
    bool called = false;
    ui->BackSceneWithFade([&] { called = true; }, [&] { called = true; });
    EXPECT_EQ(ui->fadeState(), FS::NONE);
    // One second is longer than a whole fade out and in, so a late callback would show up here.
    for (int i = 0; i < 20; ++i) Step(0.05f);
    EXPECT_FALSE(called);
    EXPECT_EQ(SceneManager::activeSceneName(), kSceneOne);
}

TEST_F(UIFixture, SceneHooksFollowTheActiveSceneAndPopupsSurviveTheChange) {
    ui->SetScene<SceneOne>();
    Step();
    PopupA* a = ui->OpenPopup<PopupA>();
    // The popup takes the focus from the scene. The log has no entry for the plain change before
    // it: the loaded hook belongs to faded changes.
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupA.OnFocus", "TestSceneOne.Defocus"}));

    ui->SetScene<SceneTwo>();
    Step();
    EXPECT_EQ(ui->GetCurrentOpenPopup(), a);
    EXPECT_TRUE(a->activeInHierarchy());
    ui->ClosePopup(a);
    // Focus returns to the scene that is active now, not to the one the popup was opened over.
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupA.OnDefocus", "TestSceneTwo.Focus"}));
    EXPECT_TRUE(ui->AndroidBackKey());
    EXPECT_EQ(TakeLog(), (Strings{"TestSceneTwo.Back"}));
}

TEST_F(UIFixture, HooksOfADeletedSceneAreNotCalled) {
    // Made by hand rather than loaded, so the test decides when the scene is destroyed.
    auto scene = std::make_unique<SceneOne>();
    scene->SetActive(true);
    scene->UpdateTree();  // a root switches itself on at its first update
    scene.reset();
    EXPECT_TRUE(ui->AndroidBackKey());  // the hook is still set, but its scene is gone
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UIFixture, OpeningPopupFadesInEverythingItDraws) {
    AnimP* p = ui->OpenPopup<AnimP>();
    auto* img = p->AddChild<UIImage>("Panel");
    img->color = {1, 0.5f, 0.25f, 0.8f};
    // Finds the panel in the collected draw list by its green and blue, which the fade leaves
    // alone, and returns the alpha it would be drawn with. If the panel is not drawn, -1 makes the
    // checks fail.
    auto alphaOfPanel = [&] {
        DrawList list;
        Renderer::Collect(*SceneManager::persistentRoot(), list);
        for (const DrawItem& it : list.items())
            if (it.solid && it.color.g == 0.5f && it.color.b == 0.25f) return it.color.a;
        return -1.0f;
    };
    // A step of zero length shows the very start of the animation, where the panel is still fully
    // transparent.
    Step(0.0f);
    EXPECT_NEAR(alphaOfPanel(), 0.0f, 1e-6f);
    Step(0.06f);
    float mid = alphaOfPanel();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 0.8f);
    Steps(3, 0.1f);
    EXPECT_NEAR(alphaOfPanel(), 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(img->color.a, 0.8f);  // the panel's own colour is never touched
}
