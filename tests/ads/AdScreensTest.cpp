// The screens that ask for ads, on the main scene with the simulated network: continue by a
// rewarded ad, the result popup's interstitial, the native ad of the pause and exit popups.
#include <gtest/gtest.h>

#include "ads/UIAdTouchArea.h"
#include "ads/UINativeADItem.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "constellation/UIPopupConstellation.h"
#include "core/BlockGameManager.h"
#include "core/BoardText.h"
#include "core/GameManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "tests/ads/AdsFixture.h"
#include "ui/GamePopups.h"
#include "ui/SceneMain.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupResult.h"
#include "util/PoolingManager.h"

namespace {

// Full but for (3, 5): the single tile fits there and then nothing fits.
const std::initializer_list<std::string_view> kCrossFull = {
    "11111111", "11111111", "111.1111", "11111111", "11111111", "11111111", "11111111", "11111111"};
// Index into the loaded block table. LoseGame gives this entry to every slot, so the lost position
// depends on the table's order as well as on the board above.
constexpr size_t kSquare3 = 37;

// Test bodies choose the network's behaviour through Start, so SetUp prepares the game but
// installs no network, and sim stays null until Start has run.
class AdScreens : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before anything uses the app.
        if (HasFatalFailure()) return;
        EventManager::ResetForTests();
        DataLoader::Load();
        ConstellationManager::Instance().Init();
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        GameManager::SetStartState();
        RegisterGamePopups();
    }
    // The managers are reset while the app still exists; the base TearDown, which ends the app's
    // part, has to come last.
    void TearDown() override {
        AdManager::ResetForTests();
        EventManager::ResetForTests();
        AdsFixture::TearDown();
    }
    // LoadScene only queues the switch, and ApplyPendingLoad carries it out at once. The 30 frames
    // that follow, half a second of game time, let the scene settle before a test touches it.
    SceneMain* LoadMain() {
        RegisterMainScene();
        SceneManager::LoadScene("SceneMain");
        SceneManager::ApplyPendingLoad();
        Steps(30);
        return SceneManager::FindObjectOfType<SceneMain>();
    }
    static IngameData& G() { return DataManager::ingame(); }
    // Polls once a frame until the popup is open and its opening animation has finished, since a
    // popup that is merely open may still be moving. The default of 240 frames is 4 seconds at 60
    // frames a second; after that the result is null, which callers assert on.
    template <typename T>
    T* WaitOpen(int maxFrames = 240) {
        for (int i = 0; i < maxFrames; ++i) {
            if (auto* p = UIManager::Instance()->GetOpenPopup<T>(); p && p->IsOpenComplete())
                return p;
            Steps(1);
        }
        return nullptr;
    }
    // A lost game held at the continue offer.
    UIPopupContinue* LoseGame(SceneMain* scene) {
        EXPECT_TRUE(BoardText::Read(kCrossFull, G()));
        // Every slot holds the same piece, already marked as impossible to place, so no slot
        // offers a move on the full board.
        for (auto& s : G().slotData) {
            s->blockData = DataManager::data().blocks[kSquare3];
            s->state = SlotData::SLOT_STATE::PUT_DISABLE;
        }
        // The loss is written straight into the game data instead of being played out. Board,
        // slots and state must all be in place before Init, because the offer awaited below has to
        // come from them.
        G().state = GAME_STATE::CONTINUE;
        scene->m_gameManager->Init();
        return WaitOpen<UIPopupContinue>();
    }
    // Works on the text form of the board, where a dot is an empty cell, so one other character in
    // a row means a tile is left.
    static bool BoardEmpty() {
        for (const auto& row : BoardText::Write(G()))
            if (row.find_first_not_of('.') != std::string::npos) return false;
        return true;
    }
};

TEST_F(AdScreens, LostPlayerWatchesARewardedAdAndPlayGoesOnOnAClearedBoard) {
    Start();
    SceneMain* scene = LoadMain();
    ASSERT_TRUE(scene);
    UIPopupContinue* popup = LoseGame(scene);
    ASSERT_TRUE(popup);
    popup->OnClickAD();
    ASSERT_TRUE(sim->isShowing());
    EXPECT_EQ(sim->showingKind(), SimulatedAdNetwork::KIND::REWARDED);
    // The reward is due once the countdown has run; the extra 0.2 s is 12 frames of margin against
    // rounding.
    Seconds(sim->config().countdown + 0.2f);
    EXPECT_TRUE(sim->isRewardEarned());
    sim->PressClose();
    Seconds(2);
    // The two retry flags together show that the ad paid for the continue and not coins.
    EXPECT_TRUE(G().isRetryAD);
    EXPECT_FALSE(G().isRetryCoin);
    // PLAY_SECOND tells a continued game from a fresh one, which the result test below expects to
    // be PLAY_FIRST.
    EXPECT_EQ(G().state, GAME_STATE::PLAY_SECOND);
    EXPECT_TRUE(BoardEmpty());
    EXPECT_TRUE(UIManager::Instance()->openPopups().empty());
    EXPECT_FALSE(G().isPause);
    EXPECT_FALSE(sim->isShowing());
}

TEST_F(AdScreens, ClosingTheRewardedAdEarlyLeavesTheContinueOfferAsItWas) {
    Start();
    SceneMain* scene = LoadMain();
    UIPopupContinue* popup = LoseGame(scene);
    ASSERT_TRUE(popup);
    popup->OnClickAD();
    Seconds(1);
    // The back key closes the ad early; the offer behind it does not see the key.
    Input::SimulateKey(SDLK_ESCAPE, true);
    // One frame has to run between press and release, or the key would be down for no frame at
    // all.
    Steps(1);
    Input::SimulateKey(SDLK_ESCAPE, false);
    EXPECT_FALSE(sim->isShowing());
    // Gives a wrongly triggered close time to show itself before the offer is checked.
    Seconds(1);
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), popup);
    EXPECT_TRUE(popup->IsOpenComplete());
    EXPECT_FALSE(G().isRetryAD);
    EXPECT_EQ(G().state, GAME_STATE::CONTINUE);
    // The next ad is loaded and can still be watched to the end.
    Seconds(1);
    popup->OnClickAD();
    ASSERT_TRUE(sim->isShowing());
    Seconds(sim->config().countdown + 0.2f);
    sim->PressClose();
    Seconds(2);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_SECOND);
}

TEST_F(AdScreens, NoRewardedAdReadyOpensTheNotice) {
    // The network never starts, so there is nothing to show however long the test waits.
    Start("start=never");
    SceneMain* scene = LoadMain();
    UIPopupContinue* popup = LoseGame(scene);
    ASSERT_TRUE(popup);
    popup->OnClickAD();
    EXPECT_FALSE(sim->isShowing());
    auto* notice = WaitOpen<UIPopupNoticeNoAD>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->m_textNoAds->text(),
              TranslateManager::Instance().GetTranslateText("normal023"));
    notice->OnClickOK();
    Seconds(1);
    // Comparing pointers proves that the same offer is back on top, not a newly opened one.
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), popup);
}

TEST_F(AdScreens, RewardArrivingAfterTheContinuePopupClosedChangesNothing) {
    Start();
    SceneMain* scene = LoadMain();
    UIPopupContinue* popup = LoseGame(scene);
    ASSERT_TRUE(popup);
    popup->OnClickAD();
    // The player somehow declines before the ad pays (the popup is gone when it does).
    popup->OnClickNo();
    Seconds(1);
    ASSERT_EQ(UIManager::Instance()->GetOpenPopup<UIPopupContinue>(), nullptr);
    // With the second already spent above, the ad has run past its countdown, so closing it
    // delivers a reward that no longer has a popup to act on.
    Seconds(sim->config().countdown);
    sim->PressClose();
    Seconds(1);
    EXPECT_FALSE(G().isRetryAD);
    // Only the continued state is ruled out; where declining leads is left open here.
    EXPECT_NE(G().state, GAME_STATE::PLAY_SECOND);
}

// The result's close shows an interstitial; the popup leaves when it opens and a new game
// starts behind it; after the ad the popup is closed and opens again cleanly.
struct ResultCase {
    const char* name;
    const char* options;
    // Whether an interstitial should be on screen one second after the result is closed.
    bool showsAd;
};
// The fixture already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ResultInterstitial : public AdScreens, public testing::WithParamInterface<ResultCase> {};

TEST_P(ResultInterstitial, ClosingTheResultEndsInACleanPopupState) {
    Start(GetParam().options);
    SceneMain* scene = LoadMain();
    ASSERT_TRUE(scene);
    UIManager::Instance()->OpenPopup<UIPopupResult>();
    auto* result = WaitOpen<UIPopupResult>();
    ASSERT_TRUE(result);
    result->OnClickPlay();
    Seconds(1);
    // Only this expectation varies by case. The popup must be gone and the new game begun whether
    // or not an ad came up.
    EXPECT_EQ(sim->isShowing(), GetParam().showsAd);
    EXPECT_EQ(UIManager::Instance()->GetOpenPopup<UIPopupResult>(), nullptr);
    EXPECT_EQ(result->popupState, PopupBaseAnimation::POPUP_ANIMATION_STATE::CLOSE_COMPLETE);
    EXPECT_FALSE(result->isEnabled());
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    if (sim->isShowing()) {
        // An interstitial can be closed after its skip time, so 0.1 s more is enough.
        Seconds(sim->config().skip + 0.1f);
        sim->PressClose();
        Steps(3);
    }
    EXPECT_FALSE(Ads()->isFullScreenAdShowing());
    // Reports each leftover popup by name, which says more than a failed emptiness check.
    for (PopupBase* p : UIManager::Instance()->openPopups()) ADD_FAILURE() << p->name();
    // A popup left halfway through closing would not reach its fully open state again.
    UIManager::Instance()->OpenPopup<UIPopupResult>();
    ASSERT_TRUE(WaitOpen<UIPopupResult>());
}

INSTANTIATE_TEST_SUITE_P(Result, ResultInterstitial,
                         testing::Values(ResultCase{"shown", "", true},
                                         ResultCase{"fails_to_show", "showfail=1", false},
                                         ResultCase{"none_loaded", "fill=0", false},
                                         ResultCase{"network_never_started", "start=never", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdScreens, PauseShowsTheNativeAdWhoseTouchAreasFollowTheTopPopup) {
    Start();
    LoadMain();
    // Capturing has to begin before the popup opens, because the impression is logged while it
    // opens.
    Debug::Capture logs;
    auto* pause = UIManager::Instance()->OpenPopup<UIPopupPause>();
    ASSERT_TRUE(WaitOpen<UIPopupPause>());
    auto* item = SceneManager::FindObjectOfType<UINativeADItem>();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->IsChildOf(pause->m_transRootNative));
    EXPECT_TRUE(item->isShowingAD());
    EXPECT_FALSE(item->m_textNativeHeadline->text().empty());
    EXPECT_TRUE(item->m_colIcon->isTouchEnabled());
    EXPECT_TRUE(logs.Contains("Native OnNativeAdImpression Type : NORMAL"));
    // Marked as an ad in every language, as the banner and the full-screen ads are.
    TranslateManager& tm = TranslateManager::Instance();
    for (int l = 0; l < TranslateManager::kLanguageCount; ++l) {
        const auto lang = static_cast<TranslateManager::LANGUAGE_TYPE>(l);
        tm.SetLanguageData(lang);
        // The label takes its text when the data is set, so this is repeated after each language
        // change.
        item->SetData(true, AdEnums::NATIVE_TYPE::NORMAL);
        EXPECT_TRUE(item->m_textAdLabel->activeInHierarchy());
        EXPECT_EQ(item->m_textAdLabel->text(), tm.GetTranslateText("normal100", lang));
        // The equality above would also hold if both sides were the text for a missing key.
        EXPECT_EQ(item->m_textAdLabel->text().find("No Key"), std::string::npos);
    }
    tm.SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
    item->m_colHeadline->OnPointerClick({});
    EXPECT_TRUE(logs.Contains("Native OnNativeAdClicked Type : NORMAL"));

    UIManager::Instance()->OpenPopup<UIPopupConstellation>();
    // Touch areas follow the top popup as frames run, so the change needs a few frames to arrive.
    Steps(2);
    EXPECT_FALSE(item->m_colIcon->isTouchEnabled());
    EXPECT_FALSE(item->m_colMainImage->isTouchEnabled());
    UIManager::Instance()->ClosePopup(UIManager::Instance()->GetCurrentOpenPopup());
    Steps(2);
    EXPECT_TRUE(item->m_colIcon->isTouchEnabled());

    pause->OnClickContinue();
    Seconds(1);
    // The view went back to the pool instead of being destroyed, which is why item may still be
    // used below.
    EXPECT_EQ(PoolingManager::Instance()->CountFree<UINativeADItem>(), 1u);
    // The exit question takes the same pooled view and lays the same ad out only once.
    const int layouts = item->layoutCount();
    auto* exitPopup = UIManager::Instance()->OpenPopup<UIPopupExit>();
    ASSERT_TRUE(WaitOpen<UIPopupExit>());
    EXPECT_TRUE(item->IsChildOf(exitPopup->m_transRootNative));
    EXPECT_EQ(item->layoutCount(), layouts);
    EXPECT_TRUE(item->isShowingAD());
}

TEST_F(AdScreens, PauseShowsThePlaceholderWithoutANativeAd) {
    Start("fill=0");
    LoadMain();
    UIManager::Instance()->OpenPopup<UIPopupPause>();
    ASSERT_TRUE(WaitOpen<UIPopupPause>());
    auto* item = SceneManager::FindObjectOfType<UINativeADItem>();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isShowingAD());
    EXPECT_TRUE(item->m_objNoNative->activeSelf());
    EXPECT_FALSE(item->m_colIcon->isTouchEnabled());
    EXPECT_EQ(item->m_textNoNative->text(),
              TranslateManager::Instance().GetTranslateText("normal117"));
}

TEST_F(AdScreens, NativeAdLayoutFollowsTheIconAndTheImageAspect) {
    for (bool icon : {true, false}) {
        // Each pass installs its own network, so the policy holding the previous one is dropped
        // first.
        AdManager::ResetForTests();
        Start(icon ? "icon=1" : "icon=0");
        auto* item = PoolingManager::Instance()->CreateItem<UINativeADItem>();
        // CreateItem gives null while no template is registered, so the template is added and the
        // request repeated.
        if (!item) {
            UINativeADItem::RegisterTemplate();
            item = PoolingManager::Instance()->CreateItem<UINativeADItem>();
        }
        ASSERT_TRUE(item);
        item->SetData(true, AdManager::NATIVE_TYPE::NORMAL);
        // Setting the same ad a second time must not lay it out again, hence the count of 1.
        item->SetData(true, AdManager::NATIVE_TYPE::NORMAL);
        EXPECT_EQ(item->layoutCount(), 1);
        EXPECT_EQ(item->m_imgNativeIcon->activeSelf(), icon);
        // Without the icon the text gains 70 in width, from 380 to 450, and its centre moves by
        // half of that, 35, so with a centred pivot the right edge stays at 225.
        EXPECT_FLOAT_EQ(item->m_rectNativeHeadline->anchoredPosition().x, icon ? 35.f : 0.f);
        EXPECT_FLOAT_EQ(item->m_rectNativeHeadline->sizeDelta.x, icon ? 380.f : 450.f);
        EXPECT_FLOAT_EQ(item->m_rectNativeBody->sizeDelta.x, icon ? 380.f : 450.f);
        EXPECT_FLOAT_EQ(item->m_rectNativeBody->sizeDelta.y, 80.f);
        // 576 x 324 house pictures: 240 high, 16:9 wide, the pad 10 wider and 340 high.
        EXPECT_NEAR(item->m_rectNativeImage->sizeDelta.x, 240.f * 576 / 324, 0.5f);
        // 240 * 576 / 324 is about 426.7, which makes the pad about 436.7 wide.
        EXPECT_NEAR(item->m_rectNativeImagePad->sizeDelta.x, 240.f * 576 / 324 + 10, 0.5f);
        EXPECT_FLOAT_EQ(item->m_rectNativeImagePad->sizeDelta.y, 340.f);
    }
}

}  // namespace
