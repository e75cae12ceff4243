/*
 * Drives the popup manager through opening, closing, focus changes and the back key, and watches
 * its popup stack and the backdrop. Loaded popups stay cached, while a separate list holds the
 * open ones in order; the last of these is the top. The backdrop is a sibling node that is
 * normally moved to the place directly below the top popup. Test popups and scene hooks write
 * their calls to a shared log, and TakeLog returns and empties it, so each check sees only what
 * happened since the last one. Animated popups also need frames to pass before they count as open
 * or closed.
 */
#include "UIManagerTestSupport.h"

using namespace uitest;

TEST_F(UIFixture, OpenedPopupsAreLoadedOnceAndStackWithTheBackdropBelowTheTop) {
    PopupA* a = ui->OpenPopup<PopupA>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), ui->transRootPopup());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(ui->popupBack()->activeSelf());
    // Siblings are drawn in index order, so an index one lower puts the backdrop right behind the
    // popup.
    EXPECT_EQ(BackIndex(), IndexOf(a) - 1);

    PopupB* b = ui->OpenPopup<PopupB>(0.0f, true, true, false);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), b);
    EXPECT_EQ(BackIndex(), IndexOf(b) - 1);
    EXPECT_LT(IndexOf(a), BackIndex());  // the lower popup is dimmed too
    // The first argument of OpenPopup is the backdrop's alpha. At 0 it can't be seen, but it
    // remains a raycast target and still keeps input from what lies below.
    EXPECT_FLOAT_EQ(ui->popupBack()->imageBack()->color.a, 0.0f);
    EXPECT_TRUE(ui->popupBack()->imageBack()->raycastTarget);
    EXPECT_FALSE(ui->popupBack()->particle()->activeSelf());
    EXPECT_EQ(ui->GetOpenPopup<PopupA>(), a);

    ui->ClosePopup(b);
    ui->ClosePopup(a);
    EXPECT_EQ(ui->OpenPopup<PopupA>(), a);  // reused, never reloaded
    // Closing removes a popup from the open list only. Both stay cached, while just the reopened
    // one counts as open.
    EXPECT_EQ(ui->cachedPopups().size(), 2u);
    EXPECT_EQ(ui->openPopups().size(), 1u);
}

TEST_F(UIFixture, FocusMovesBetweenSceneAndPopups) {
    // The hooks are positional: the second is the back key, the third focus, the fourth defocus.
    // An empty one is allowed.
    ui->SetActionOpenSceneComplete(
        {}, {}, [] { Log().push_back("scene.Focus"); }, [] { Log().push_back("scene.Defocus"); });
    PopupA* a = ui->OpenPopup<PopupA>();
    // The newcomer gains focus before the previous holder loses it, so for a moment both have it.
    // Code in these hooks must not assume the opposite order.
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupA.OnFocus", "scene.Defocus"}));
    ui->OpenPopup<PopupB>();
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupB.OnFocus", "TestPopupA.OnDefocus"}));

    // Opening the popup that is already on top focuses and then defocuses it.
    ui->OpenPopup<PopupB>();
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupB.OnFocus", "TestPopupB.OnDefocus"}));
    // Reopening the top popup adds no second entry to the list.
    EXPECT_EQ(ui->openPopups().size(), 2u);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), ui->GetCachedPopup<PopupB>());

    // Closing a lower popup leaves the top in place and focuses it again.
    ui->ClosePopup(a);
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupA.OnDefocus", "TestPopupB.OnFocus"}));
    EXPECT_EQ(ui->GetCurrentOpenPopup(), ui->GetCachedPopup<PopupB>());
    EXPECT_EQ(BackIndex(), IndexOf(ui->GetCachedPopup<PopupB>()) - 1);

    // Closing the only open popup gives focus back to the scene and hides the backdrop.
    ui->ClosePopup<PopupB>();
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupB.OnDefocus", "scene.Focus"}));
    EXPECT_FALSE(ui->popupBack()->activeSelf());
    EXPECT_EQ(ui->GetCurrentOpenPopup(), nullptr);
}

TEST_F(UIFixture, ClosingAPopupThatIsNotOpenLogsAndStillRefreshes) {
    ui->OpenPopup<PopupA>();
    PopupB* b = ui->OpenPopup<PopupB>();
    ui->ClosePopup(b);
    TakeLog();
    Debug::Capture cap;
    ui->ClosePopup<PopupB>();  // loaded, not open
    EXPECT_TRUE(cap.Contains("Remove Popup Fail(Not In OpenPopupList) : TestPopupB"));
    // The popup gets its defocus call although it was already closed, and the remaining top is
    // focused again.
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupB.OnDefocus", "TestPopupA.OnFocus"}));
    EXPECT_EQ(BackIndex(), IndexOf(ui->GetCachedPopup<PopupA>()) - 1);
    EXPECT_TRUE(ui->popupBack()->activeSelf());

    // Without a cached instance there is nothing to close, so the call ends at the log message and
    // no focus call is made.
    ui->ClosePopup<PopupC>();  // never loaded
    EXPECT_EQ(cap.Count("No Popup"), 1u);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(UIFixture, MissingTemplateIsLoggedAndTheGameGoesOn) {
    ui->OpenPopup<PopupA>();
    Debug::Capture cap;
    EXPECT_EQ(ui->OpenPopup<PopupMissing>(), nullptr);
    EXPECT_EQ(ui->OpenPopupNotBack<PopupMissing>(), nullptr);
    EXPECT_EQ(cap.Count("No Resources = TestPopupMissing"), 2u);
    EXPECT_EQ(cap.Count("Open Popup Fail"), 2u);
    // A failed open leaves the list and the backdrop as they were, and popups can still be opened
    // afterwards.
    EXPECT_EQ(ui->openPopups().size(), 1u);
    EXPECT_TRUE(ui->popupBack()->activeSelf());
    Steps(3);
    EXPECT_NE(ui->OpenPopup<PopupB>(), nullptr);
    EXPECT_EQ(ui->openPopups().size(), 2u);
}

TEST_F(UIFixture, VariantsWithoutEventLeaveTheBackdropAsAsked) {
    int changes = 0;
    ui->m_eventChangeUI.Add([&] { ++changes; });
    ui->OpenPopupNotBack<PopupA>();
    EXPECT_FALSE(ui->popupBack()->activeSelf());
    // Sets the alpha that OpenPopupTransparentBack uses next.
    ui->SetBackTransparent(0.3f);
    ui->OpenPopupTransparentBack<PopupB>();
    EXPECT_TRUE(ui->popupBack()->activeSelf());
    EXPECT_FLOAT_EQ(ui->popupBack()->imageBack()->color.a, 0.3f);
    EXPECT_EQ(BackIndex(), IndexOf(ui->GetCachedPopup<PopupB>()) - 1);
    // Neither variant raises the change event. The plain OpenPopup further down does, once.
    EXPECT_EQ(changes, 0);
    // isBackSort off: the backdrop keeps its place.
    int before = BackIndex();
    ui->OpenPopup<PopupC>(1, true, false, true);
    EXPECT_EQ(BackIndex(), before);
    EXPECT_EQ(changes, 1);
}

TEST_F(UIFixture, BackKeyGoesToTheTopPopupElseTheSceneHook) {
    // The return value tells whether anyone took the key.
    EXPECT_FALSE(ui->AndroidBackKey());  // nothing open, no scene hook
    EXPECT_TRUE(TakeLog().empty());
    ui->SetActionOpenSceneComplete({}, [] { Log().push_back("scene.Back"); }, {}, {});
    EXPECT_TRUE(ui->AndroidBackKey());
    ui->OpenPopup<PopupA>();
    ui->OpenPopup<PopupB>();
    TakeLog();
    EXPECT_TRUE(ui->AndroidBackKey());
    // Just the top popup hears the key. Neither the one below nor the scene's hook is called.
    EXPECT_EQ(TakeLog(), (Strings{"TestPopupB.Back"}));
}

TEST_F(UIFixture, BackKeyClosesAnAnimatedPopupOnlyOnceItHasOpened) {
    AnimP* p = ui->OpenPopup<AnimP>();
    ASSERT_NE(p, nullptr);
    // Opening starts the animation at once, but the buttons are connected only when it has
    // finished. The buttons counter shows how many connections exist.
    EXPECT_EQ(p->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::OPEN_PLAYING_ANIMATION);
    EXPECT_EQ(p->buttons, 0);
    Step(0.1f);
    ui->AndroidBackKey();  // still opening: ignored
    EXPECT_EQ(p->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::OPEN_PLAYING_ANIMATION);
    // Together with the step above this makes 0.4 seconds, enough for the open clip to end.
    Steps(3, 0.1f);
    EXPECT_TRUE(p->IsOpenComplete());
    EXPECT_EQ(p->buttons, 1);
    EXPECT_TRUE(p->animator()->IsInState("Wait"));

    ui->AndroidBackKey();
    EXPECT_EQ(p->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::CLOSE_PLAYING_ANIMATION);
    // The buttons are disconnected as the closing starts, not when it ends.
    EXPECT_EQ(p->buttons, 0);
    Step(0.1f);
    // While its close clip plays, the popup is still in the open list and still the top.
    EXPECT_EQ(ui->GetCurrentOpenPopup(), p);
    p->Close();  // a button pressed while closing neither restarts nor repeats it
    Step(0.1f);
    // A single entry: the second Close during the animation had no effect.
    EXPECT_EQ(TakeLog(), (Strings{"TestAnimPopup.CloseDone"}));
    EXPECT_EQ(p->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::CLOSE_COMPLETE);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(ui->GetCurrentOpenPopup(), nullptr);
    EXPECT_FALSE(ui->popupBack()->activeSelf());
}

TEST_F(UIFixture, BackKeyClosesOnlyTheTopOfTwoAnimatedPopups) {
    AnimP* p = ui->OpenPopup<AnimP>();
    // Half a second lets p finish opening, so that it would react to the back key if the key
    // reached it.
    Steps(5, 0.1f);
    AnimQ* q = ui->OpenPopup<AnimQ>();
    Steps(5, 0.1f);
    ui->AndroidBackKey();
    Steps(5, 0.1f);
    EXPECT_FALSE(q->activeSelf());
    EXPECT_TRUE(p->activeSelf());
    EXPECT_TRUE(p->IsOpenComplete());
    EXPECT_EQ(ui->GetCurrentOpenPopup(), p);
}

TEST_F(UIFixture, ForcedCloseDisconnectsButtonsSoReopeningConnectsThemOnce) {
    AnimP* p = ui->OpenPopup<AnimP>();
    Steps(5, 0.1f);
    ASSERT_EQ(p->buttons, 1);
    // Closing through the manager skips the close clip, so the popup must disconnect its buttons
    // here as well. Otherwise the reopening below would bring the counter to 2.
    ui->ClosePopup<AnimP>();
    EXPECT_EQ(p->buttons, 0);
    EXPECT_EQ(p->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::CLOSE_COMPLETE);
    ui->OpenPopup<AnimP>();
    EXPECT_EQ(p->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::OPEN_PLAYING_ANIMATION);
    EXPECT_FLOAT_EQ(p->localScale().x, 0.85f);  // the open clip starts from its first pose
    Steps(5, 0.1f);
    EXPECT_EQ(p->buttons, 1);
    EXPECT_FLOAT_EQ(p->localScale().x, 1.0f);
}

TEST_F(UIFixture, OpenAnimationRunsOnRealTime) {
    // Scaled time stands still at 0, so the popup can complete only if its animation uses unscaled
    // time. Popups therefore still open while the game is paused.
    Time::timeScale = 0;
    AnimP* p = ui->OpenPopup<AnimP>();
    Steps(5, 0.1f);
    EXPECT_TRUE(p->IsOpenComplete());
}

namespace {
// Opens its follow-up in its close hook before handing itself back, as chained popups do.
inline constexpr char kChain[] = "TestChainPopup";
class ChainPopup : public AnimPopup<kChain> {
  public:
    void OnCompleteCloseAniamtion() override {
        // At this point the chain popup is still in the open list, so PopupA is stacked above it.
        // The base call then closes a popup that is no longer the top.
        UIManager::Instance()->OpenPopup<PopupA>();
        AnimPopup<kChain>::OnCompleteCloseAniamtion();
    }
};
}  // namespace

TEST_F(UIFixture, FollowUpPopupOpenedWhileClosingBecomesTheTop) {
    Register<ChainPopup>();
    ui->SetActionOpenSceneComplete({}, {}, [] { Log().push_back("scene.Focus"); }, {});
    ChainPopup* p = ui->OpenPopup<ChainPopup>();
    Steps(5, 0.1f);
    p->Close();
    Steps(3, 0.1f);
    PopupA* a = ui->GetCachedPopup<PopupA>();
    EXPECT_EQ(ui->GetCurrentOpenPopup(), a);
    EXPECT_EQ(ui->openPopups().size(), 1u);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_TRUE(ui->popupBack()->activeSelf());
    EXPECT_EQ(BackIndex(), IndexOf(a) - 1);
    // The scene never regained focus in between.
    EXPECT_EQ(TakeLog(),
              (Strings{"TestPopupA.OnFocus", "TestChainPopup.CloseDone", "TestPopupA.OnFocus"}));
}

namespace {
inline constexpr char kFx[] = "TestFxPopup";
class FxPopup : public AnimPopup<kFx> {
  public:
    // The effect is added in the constructor, so it is already a child while the manager loads the
    // popup.
    FxPopup() { fx = AddChild<ParticleSystem>("Fx"); }
    ParticleSystem* fx;
};
}  // namespace

TEST_F(UIFixture, LoadingKeepsThePopupClosedAndItsEffectsStartAtTheFirstOpening) {
    Register<FxPopup>();
    // GetPopup loads and caches without opening. The effect is kept disabled too, or its burst
    // would be spent before anyone sees it.
    FxPopup* p = ui->GetPopup<FxPopup>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->activeSelf());
    EXPECT_FALSE(p->fx->isEnabled());
    EXPECT_EQ(ui->GetCurrentOpenPopup(), nullptr);
    // Removes leftover particles, so those counted below must come from the opening.
    p->fx->Clear();
    ui->OpenPopup<FxPopup>();
    EXPECT_TRUE(p->fx->isEnabled());
    EXPECT_EQ(p->fx->aliveCount(), p->fx->count);  // the burst plays on opening
}
