// The first minute on the real scenes: the start-up order, the choice of the first screen,
// the consent screens, the daily bonus, the coin shop and the constellation book.
#include <filesystem>
#include <fstream>

#include "app/TestTime.h"
#include "constellation/ConstellationData.h"
#include "constellation/UIPopupConstellation.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "services/PrivacyChoices.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneIntro.h"
#include "ui/SceneMain.h"
#include "ui/SceneTermEU.h"
#include "ui/SceneTermKR.h"
#include "ui/UICoin.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIPopupShop.h"
#include "util/Serialization.h"

namespace {

using namespace std::chrono;

// Drives the real start from stored keys and a country to the first screen, then presses the
// buttons of the consent scenes, the bonus, the shop and the book. A case writes its keys first,
// launches, waits for the scene and reads the results from DataManager and PlayerPrefs. Two kinds
// of press are used: Tap goes through the pointer input, while onClick.Invoke calls the button's
// handlers directly and so can fall twice in one frame. OverMain builds on the same fixture and
// begins on the main scene.
class FirstMinute : public FlowFixture {
  protected:
    static Data& D() { return DataManager::data(); }
    void StoreBonus(sys_seconds claimed, int32_t index) {
        DailyBonusData d;
        d.rewardTime = claimed;
        d.rewardIndex = index;
        PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE,
                               Util::Serialization::GetSerializeToString(d));
    }
    // Follows the fixture's clock, so its result changes within a case once `now` has been moved.
    sys_seconds Today() const { return floor<days>(now); }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. Callers check
    // the result for null before using it.
    SceneDailybonus* ReachBonus() {
        Launch("US");
        EXPECT_TRUE(ReachScene<SceneDailybonus>());
        return Scene<SceneDailybonus>();
    }
};

TEST_F(FirstMinute, StartUpRunsEveryStepInOrderThenHoldsTheStartScreen) {
    // Stored before Launch, so that LoadData finds it and SetDisplayedCoins can bring the counter
    // to the same 140.
    PlayerPrefs::SetInt(SaveKeyString::COIN, 140);
    Launch("US");
    auto* intro = Scene<SceneIntro>();
    ASSERT_NE(intro, nullptr);
    const std::vector<std::string_view> order{
        "SetDeviceOptions",  "InitFirebase",  "InitGameService", "LoadData",
        "InitAds",           "InitAnalytics", "SetSaveState",    "SetDisplayedCoins",
        "InitConstellation", "InitLanguage"};
    // Read right after Launch: all ten steps have run by then, and the wait that follows is just
    // the screen being held.
    EXPECT_EQ(intro->stepsRun(), order);
    EXPECT_EQ(D().uiCoin(), 140);
    EXPECT_NE(D().currentConstellationData, nullptr);
    EXPECT_TRUE(SceneIntro::startupError().empty());
    BackKey();  // the intro does not react to it
    EXPECT_EQ(Scene<SceneIntro>(), intro);
    // 4.5 s at 60 frames a second is 270 frames; 265 stop just short of the end, where the intro
    // must still be up.
    Steps(static_cast<int>(SceneIntro::kWaitSeconds * 60) - 5);
    EXPECT_NE(Scene<SceneIntro>(), nullptr) << "held for 4.5 s";
    EXPECT_TRUE(ReachScene<SceneDailybonus>()) << "a first start has a bonus due";
}

struct RouteCase {
    const char* name;
    const char* country;
    // An absent key needs a marker of its own, since -1 and other odd numbers are values that the
    // cases really store.
    int32_t krKey;  // -99: not stored
    int32_t euKey;
    bool claimedToday;
    // The name of the root node of the scene expected, which allows one comparison for all routes.
    const char* scene;
};

class FirstScreen : public FirstMinute, public testing::WithParamInterface<RouteCase> {};

// Consent comes before the bonus, and the bonus before the main scene: korea_lower_case has a
// bonus due as well and still gets the terms. Just the stored value 1 passes the terms here; 7, -1
// and 12345 ask again, and the Korean key does not answer for Europe.
TEST_P(FirstScreen, IsTheFirstThatApplies) {
    const RouteCase& c = GetParam();
    if (c.krKey != -99) PlayerPrefs::SetInt(SceneIntro::kKeyTermKR, c.krKey);
    if (c.euKey != -99) PlayerPrefs::SetInt(SceneIntro::kKeyAcceptEU, c.euKey);
    // Without a record the bonus is due, so the cases that set no claim end on it once consent is
    // settled.
    if (c.claimedToday) StoreBonus(Today(), 2);
    Launch(c.country);
    ASSERT_TRUE(RunUntil([] { return !Scene<SceneIntro>(); }, 600));
    Steps(30);
    Node* root = SceneManager::activeRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), c.scene) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, FirstScreen,
    testing::Values(RouteCase{"korea_lower_case", "kr", -99, -99, false, "SceneTermKR"},
                    RouteCase{"korea_agreed", "KR", 1, -99, false, "SceneDailybonus"},
                    RouteCase{"korea_garbage_key", "KR", 7, -99, true, "SceneTermKR"},
                    RouteCase{"korea_negative_key", "KR", -1, -99, true, "SceneTermKR"},
                    RouteCase{"france", "FR", -99, -99, false, "SceneTermEU"},
                    RouteCase{"france_accepted", "FR", -99, 1, true, "SceneMain"},
                    RouteCase{"france_garbage_key", "FR", -99, 12345, true, "SceneTermEU"},
                    RouteCase{"korean_key_does_not_skip_eu", "DE", 1, -99, true, "SceneTermEU"},
                    RouteCase{"usa_bonus_due", "US", -99, -99, false, "SceneDailybonus"},
                    RouteCase{"usa_claimed_today", "US", -99, -99, true, "SceneMain"}),
    [](const testing::TestParamInfo<RouteCase>& p) { return std::string(p.param.name); });

TEST_F(FirstMinute, ConsentKeyStoredAsTextAsksAgain) {
    // The key exists but holds text where a number is expected; it must count as no answer, not as
    // agreement.
    PlayerPrefs::SetString(SceneIntro::kKeyAcceptEU, "yes");
    StoreBonus(Today(), 0);
    Launch("FR");
    EXPECT_TRUE(ReachScene<SceneTermEU>());
}

TEST_F(FirstMinute, KoreanTermsNeedBothBoxesAndChangeSceneOnce) {
    Launch("KR");
    ASSERT_TRUE(ReachScene<SceneTermKR>());
    auto* kr = Scene<SceneTermKR>();
    EXPECT_NE(kr->m_textPersonal->text().find("개인정보"), std::string::npos);
    EXPECT_NE(kr->m_textUsed->text().find("이용약관"), std::string::npos);
    // The scroll contents fit their texts, 600 wide.
    EXPECT_FLOAT_EQ(kr->m_rectPersonal->sizeDelta.x, 600);
    EXPECT_GT(kr->m_rectPersonal->sizeDelta.y, 300) << "longer than its box: it scrolls";
    BackKey();
    EXPECT_EQ(Scene<SceneTermKR>(), kr) << "the back key does nothing here";

    // One box alone must neither close the scene nor store anything; the key still reads 0, as a
    // missing one does.
    Tap(kr->m_togglePersonal);
    EXPECT_TRUE(kr->m_togglePersonal->isOn());
    EXPECT_FALSE(kr->isClosing());
    EXPECT_EQ(PlayerPrefs::GetInt(SceneIntro::kKeyTermKR), 0);
    // The second box and the agree-all button in the same frame: one change.
    kr->m_toggleUsed->SetIsOn(true);
    kr->m_btnAgreeAll->onClick.Invoke();
    EXPECT_TRUE(kr->isClosing());
    EXPECT_EQ(PlayerPrefs::GetInt(SceneIntro::kKeyTermKR), 1);
    EXPECT_TRUE(ReachScene<SceneDailybonus>());
}

TEST_F(FirstMinute, KoreanTermsShowALineWhenATextIsMissing) {
    // A content folder whose "Table/personal" is gone; the rest links to the real content.
    namespace fs = std::filesystem;
    // Made absolute because a relative link target would be looked up from the folder holding the
    // link, not from the working directory.
    const fs::path real = fs::absolute(Resources::root());
    const fs::path dir =
        fs::temp_directory_path() / ("orrivale-noterms-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // A real folder, unlike its neighbours: its entries are linked one at a time so that a single
    // one can be left out.
    fs::create_directories(dir / "Table");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "Table")
            fs::create_directory_symlink(e.path(), dir / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "Table"))
        if (e.path().stem() != "personal")
            fs::create_symlink(e.path(), dir / "Table" / e.path().filename());
    // Has to be in place before Launch, so that the scene loads its texts from the reduced folder.
    Resources::SetRoot(dir.string());
    Debug::Capture cap;
    Launch("KR");
    ASSERT_TRUE(ReachScene<SceneTermKR>());
    auto* kr = Scene<SceneTermKR>();
    // The gap is filled with a translated line, and the other text must be unaffected.
    EXPECT_EQ(kr->m_textPersonal->text(),
              TranslateManager::Instance().GetTranslateText("normal129"));
    EXPECT_NE(kr->m_textUsed->text().find("이용약관"), std::string::npos);
    EXPECT_EQ(cap.Count("No Resources = Table/personal"), 1u);
    kr->m_btnAgreeAll->onClick.Invoke();
    EXPECT_TRUE(ReachScene<SceneDailybonus>()) << "the player is not stuck";
    // The real root is set back before the folder goes, so later cases do not load from a removed
    // path. Removing the folder deletes the links themselves; remove_all does not follow them into
    // the real content.
    Resources::SetRoot(real.string());
    fs::remove_all(dir);
}

// No consent was given on the ad network's form (none was asked here): the box starts unticked,
// and going on without it asks nothing back: there is nothing to withdraw.
TEST_F(FirstMinute, EuropeanBoxGoesOnUntickedWithoutAWithdrawQuestion) {
    // With today's claim stored, going on from the consent scene leads to the main scene and not
    // to the bonus.
    StoreBonus(Today(), 0);
    Launch("FR");
    ASSERT_TRUE(ReachScene<SceneTermEU>());
    auto* eu = Scene<SceneTermEU>();
    BackKey();
    EXPECT_EQ(Scene<SceneTermEU>(), eu);
    EXPECT_FALSE(eu->m_toggleTermAccept->isOn());
    EXPECT_FALSE(eu->m_toggleStatistics->isOn()) << "statistics wait for a yes";

    Tap(eu->m_toggleTermAccept);
    // The second tap takes the tick off again, so OK is pressed with the box unticked, as it was
    // at first.
    Tap(eu->m_toggleTermAccept);
    EXPECT_FALSE(PlayerPrefs::HasKey(SceneTermEU::kKeyAccept)) << "stored on OK, not on a tick";

    Tap(eu->m_btnPolicy);
    ASSERT_EQ(urls.size(), 1u);
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // address begins with the local file scheme.
    EXPECT_EQ(urls[0].rfind("file://", 0), 0u) << urls[0];
    EXPECT_NE(urls[0].find("privacy-en.html"), std::string::npos) << urls[0];

    Tap(eu->m_btnTermOK);
    EXPECT_FALSE(eu->m_objWithDraw->activeSelf());
    // A missing key reads as 0 too, so the refusal alone could not be told from no answer. The
    // second key records that the question was answered.
    EXPECT_EQ(PlayerPrefs::GetInt(SceneTermEU::kKeyAccept), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrivacyChoices::kKeyAnsweredEU), 1);
    EXPECT_TRUE(ReachScene<SceneMain>());
}

TEST_F(FirstMinute, DailyBonusMarksTodayAndPaysOnceAlongTheFlight) {
    // The index is the next card to pay, counted from zero: 3 makes the fourth card today's, with
    // three before it done.
    StoreBonus(Today() - days(1), 3);
    D();
    PlayerPrefs::SetInt(SaveKeyString::COIN, 10);
    SceneDailybonus* bonus = ReachBonus();
    ASSERT_NE(bonus, nullptr);
    ASSERT_EQ(bonus->m_listDailyItems.size(), 7u);
    using T = UIDailyBonusItem::DAILY_BONUS_TYPE;
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bonus->m_listDailyItems[i]->type(), i < 3    ? T::REWARD_COMPLETE
                                                      : i == 3 ? T::REWARD_READY
                                                               : T::REWARD_ENABLE);
    // The label counts from one, so the card at index 3 says 4.
    EXPECT_EQ(bonus->m_listDailyItems[3]->m_textDay->text().find("4") != std::string::npos, true);
    EXPECT_EQ(bonus->m_listDailyItems[6]->m_rectPad->sizeDelta, UIDailyBonusItem::kWideSize);
    BackKey();
    EXPECT_EQ(Scene<SceneDailybonus>(), bonus);

    // The reward of day 4 is 100: 25 coins of 4. Two presses and a clock set back mid-way.
    Tap(bonus->m_btnReward);
    // The first press has begun the claim; this one and the press for the video must both be
    // ignored while the coins fly.
    Tap(bonus->m_btnReward);
    bonus->m_btnADReward->onClick.Invoke();
    // Moved after the press, so the claim already has its day. That is why the date is compared
    // with Today() plus three further down.
    now -= days(3);
    ASSERT_TRUE(bonus->isCollecting());
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), nullptr) << "no ad offer mid-claim";
    int lastLanding = 0;
    int frames = 0;
    int32_t shown = D().uiCoin();
    // The claim ends by leaving the scene; the limit of 600 frames keeps a stuck flight from
    // hanging the test. The frame of the last change in the counter shows that coins landed while
    // the scene was still up.
    while (Scene<SceneDailybonus>() && frames < 600) {
        Steps(1);
        ++frames;
        if (D().uiCoin() != shown) lastLanding = frames, shown = D().uiCoin();
    }
    // 10 stored plus one reward of 100: 210 would mean that a second press had paid. The counter
    // and the wallet must agree by the time the scene has gone.
    EXPECT_EQ(D().uiCoin(), 10 + 100);
    EXPECT_EQ(D().coin(), 10 + 100);
    const DailyBonusData& d = D().dailyBonusData;
    // Moves on from 3 to 4, the card for the next claim.
    EXPECT_EQ(d.rewardIndex, 4);
    EXPECT_EQ(d.rewardTime, Today() + days(3)) << "dated on the day it was offered";
    EXPECT_GT(lastLanding, 0);
    EXPECT_TRUE(ReachScene<SceneMain>());
}

TEST_F(FirstMinute, ClockSetForwardDuringTheBonusKeepsItsClaimDay) {
    StoreBonus(Today() - days(2), 6);
    SceneDailybonus* bonus = ReachBonus();
    ASSERT_NE(bonus, nullptr);
    // Moved while the bonus is on screen but before the press, so the claim takes the later date.
    now += days(30);
    bonus->m_btnReward->onClick.Invoke();
    ASSERT_TRUE(ReachScene<SceneMain>());
    // Index 6 is the last of seven cards, so the next index goes back to 0 and not to 7.
    EXPECT_EQ(D().dailyBonusData.rewardIndex, 0) << "after the seventh card the strip restarts";
    EXPECT_EQ(D().coin(), 250);
    DataLoader::Save();
    // Back to the real date: the claim keeps its day, so no start before the day after it
    // pays again.
    const sys_seconds claimed = D().dailyBonusData.rewardTime;
    EXPECT_EQ(claimed, Today()) << "dated by the clock it was claimed on";
    // The stored claim now lies 30 days ahead of the clock. The restart must offer no bonus and
    // leave the index, the date and the coins as they were.
    now -= days(30);
    Relaunch("US");
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_EQ(D().dailyBonusData.rewardIndex, 0);
    EXPECT_EQ(D().dailyBonusData.rewardTime, claimed);
    EXPECT_EQ(D().coin(), 250);
}

TEST_F(FirstMinute, ClaimTwiceNeedsAReadyVideo) {
    SceneDailybonus* bonus = ReachBonus();
    ASSERT_NE(bonus, nullptr);
    // No video is ready here, so the press opens a notice and the claim must not begin.
    Tap(bonus->m_btnADReward);
    EXPECT_NE(UIManager::Instance()->GetOpenPopup<UIPopupNoticeNoAD>(), nullptr);
    EXPECT_FALSE(bonus->isCollecting());
    UIManager::Instance()->ClosePopup(UIManager::Instance()->GetCurrentOpenPopup());
    Steps(2);
    AdManager::Instance()->SetRemoveRewardAds(true);  // rewarded videos pay at once
    bonus->m_btnADReward->onClick.Invoke();
    // A second press in the same frame. The 50 coins are the doubled first card, paid once, and
    // the index moves by one although the reward was doubled.
    bonus->m_btnADReward->onClick.Invoke();
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_EQ(D().coin(), 50);
    EXPECT_EQ(D().uiCoin(), 50);
    EXPECT_EQ(D().dailyBonusData.rewardIndex, 1);
}

TEST_F(FirstMinute, ClaimTwiceThroughAWatchedVideo) {
    InstallAds(1, 1);
    SceneDailybonus* bonus = ReachBonus();
    ASSERT_NE(bonus, nullptr);
    // Makes sure that a video is loaded; otherwise the tap would only bring up the notice and the
    // case would test something else.
    ASSERT_EQ(AdManager::Instance()->GetRewardState(AdManager::REWARD_AD_TYPE::NORMAL),
              AdManager::REWARD_AD_STATE::LOAD_SUCCESS);
    Tap(bonus->m_btnADReward);
    EXPECT_FALSE(bonus->isCollecting()) << "nothing before the video has paid";
    // The countdown turned into frames, with 12 to spare: 5 s would make 312. The reward must be
    // earned before the close button is pressed, since closing is what lets the claim go on.
    Steps(static_cast<int>(sim->config().countdown * 60) + 12);
    ASSERT_TRUE(sim->isRewardEarned());
    sim->PressClose();
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_EQ(D().coin(), 50);
    EXPECT_EQ(D().uiCoin(), 50);
}

TEST_F(FirstMinute, PressesDuringTheFadeInReachNothing) {
    Launch("US");
    // Stops on the first frame in which the scene exists, while the fade still covers it.
    ASSERT_TRUE(RunUntil([] { return Scene<SceneDailybonus>() != nullptr; }));
    auto* bonus = Scene<SceneDailybonus>();
    ASSERT_NE(UIManager::Instance()->fadeState(), UIManager::FADE_STATE::NONE);
    // Has to be a Tap: calling the button's handlers directly would go round the input that the
    // fade holds back.
    Tap(bonus->m_btnReward);
    EXPECT_FALSE(bonus->isCollecting());
}

TEST_F(FirstMinute, ASecondDayShowsTheBonusOnceAndTheSameDayNever) {
    SceneDailybonus* bonus = ReachBonus();
    ASSERT_NE(bonus, nullptr);
    bonus->m_btnReward->onClick.Invoke();
    ASSERT_TRUE(ReachScene<SceneMain>());
    // Puts the claim into the store before the relaunch, which has to find it there to know that
    // the day is used up.
    DataLoader::Save();
    Relaunch("US");
    EXPECT_TRUE(ReachScene<SceneMain>()) << "same day";
    DataLoader::Save();
    now += days(1);
    Relaunch("US");
    ASSERT_TRUE(ReachScene<SceneDailybonus>()) << "next day";
    // One claim moved the index from 0 to 1, so on the next day the second card is the ready one.
    EXPECT_EQ(Scene<SceneDailybonus>()->m_listDailyItems[1]->type(),
              UIDailyBonusItem::DAILY_BONUS_TYPE::REWARD_READY);
}

// --- Coin shop and book, over the main scene ------------------------------------------------

class OverMain : public FirstMinute {
  protected:
    // Gets past the consent, the bonus and the tutorial, so the cases begin on the main scene. The
    // manager is fetched after the launch, and a fatal failure in the base set-up stops everything
    // here.
    void SetUp() override {
        FirstMinute::SetUp();
        if (HasFatalFailure()) return;
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        StoreBonus(Today(), 0);
        Launch("US");
        ASSERT_TRUE(ReachScene<SceneMain>());
        ui = UIManager::Instance();
    }
    UIManager* ui = nullptr;
};

TEST_F(OverMain, ShopPaysThreeHundredForAVideoAndKeepsTheGamePaused) {
    auto* shop = ui->OpenPopup<UIPopupShop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(DataManager::ingame().isPause);
    // Pressed straight after opening, while the popup is still on its way in: the back key must
    // not close it yet.
    BackKey();
    EXPECT_NE(ui->GetOpenPopup<UIPopupShop>(), nullptr) << "not before it has opened";
    Steps(30);
    ASSERT_NE(shop->m_coin, nullptr);
    // The coin counter normally carries a button to the shop, which is hidden inside the shop
    // itself.
    EXPECT_FALSE(shop->m_coin->m_btnShop->activeSelf());

    Tap(shop->m_btnShowAD);
    EXPECT_NE(ui->GetOpenPopup<UIPopupNoticeNoAD>(), nullptr);
    EXPECT_EQ(D().coin(), 0);
    // Closing the notice hands the focus back to the shop, and the game below must still be paused
    // then.
    ui->ClosePopup(ui->GetCurrentOpenPopup());
    Steps(2);
    EXPECT_TRUE(DataManager::ingame().isPause) << "paused again on regaining focus";

    AdManager::Instance()->SetRemoveRewardAds(true);
    Tap(shop->m_btnShowAD);
    // The wallet is credited at the press and the shown counter follows as the coins land, so for
    // a while 300 stands against 0.
    EXPECT_EQ(D().coin(), 300) << "stored at once";
    EXPECT_EQ(D().uiCoin(), 0);
    Steps(5);
    Tap(shop->m_btnShowAD);  // a second flight overlaps the first
    EXPECT_EQ(D().coin(), 600);
    Steps(120);
    // Both flights together must bring 600: the second may neither cut the first short nor count
    // its coins twice.
    EXPECT_EQ(D().uiCoin(), 600);
    BackKey();
    Steps(20);
    EXPECT_EQ(ui->GetOpenPopup<UIPopupShop>(), nullptr);
    EXPECT_FALSE(DataManager::ingame().isPause);
}

TEST_F(OverMain, CoinsInFlightWhenTheShopClosesStillReachTheCounter) {
    AdManager::Instance()->SetRemoveRewardAds(true);
    auto* shop = ui->OpenPopup<UIPopupShop>();
    Steps(30);
    shop->m_btnShowAD->onClick.Invoke();
    // Ten frames leave coins in the air when the shop closes. The counter must still catch up with
    // the wallet although the popup that sent them has gone.
    Steps(10);
    ui->ClosePopup(shop);
    Steps(60);
    EXPECT_EQ(D().uiCoin(), D().coin());
}

TEST_F(OverMain, BookOpensOnTheCollectingConstellationAndSlidesPages) {
    auto* book = ui->OpenPopup<UIPopupConstellation>();
    ASSERT_NE(book, nullptr);
    Steps(30);
    ASSERT_NE(book->frontConstellation(), nullptr);
    // Compares addresses: the book must show the very object being collected, not an equal one.
    // Its index counts from one.
    EXPECT_EQ(book->frontConstellation(), D().currentConstellationData.get());
    EXPECT_EQ(book->frontConstellation()->index, 1);
    EXPECT_FALSE(book->m_btnPrev->activeSelf()) << "the first has no previous";
    EXPECT_TRUE(book->m_btnNext->activeSelf());
    const size_t count = D().constellationDatas.size();
    EXPECT_EQ(book->m_textPage->text(), "Page 1/" + std::to_string(count));
    EXPECT_EQ(book->m_textRate->text(), "0% complete");
    EXPECT_FALSE(book->m_rectClearCheck->activeSelf());
    // The wings stand 10 beside the name, whatever its length.
    const float half =
        std::min(book->m_textName->preferredWidth(), book->m_textName->rect().width) * 0.5f;
    // The drawn width is capped at the label's own width, so a long name does not push the wings
    // outwards. A name 200 wide gives a half of 100 and wings at 110 and -110.
    EXPECT_FLOAT_EQ(book->m_tarnsWingRight->localPosition().x, half + 10);
    EXPECT_FLOAT_EQ(book->m_tarnsWingLeft->localPosition().x, -(half + 10));

    // Two pictures take turns, so the index is 0 or 1 and turning a page flips it: 1 - front is
    // the one coming in.
    const int32_t front = book->m_mainIndex;
    Tap(book->m_btnNext);
    EXPECT_EQ(book->m_mainIndex, 1 - front);
    EXPECT_EQ(book->frontConstellation()->index, 2);
    RectTransform* incoming = book->m_arrayTransConstellation[static_cast<size_t>(1 - front)];
    RectTransform* leaving = book->m_arrayTransConstellation[static_cast<size_t>(front)];
    // Taken right after the tap, in mid-slide: the new page is still right of the centre while the
    // old one has already moved left.
    EXPECT_GT(incoming->localPosition().x, 0) << "comes in from the right";
    EXPECT_LT(leaving->localPosition().x, 0);
    Steps(40);
    EXPECT_FLOAT_EQ(incoming->localPosition().x, 0);
    // The old picture is switched off once the slide is over, ready to be used for the next page.
    EXPECT_FALSE(leaving->activeSelf());
    EXPECT_TRUE(book->m_btnPrev->activeSelf());
    // The star items follow the picture: one per star on the new page.
    EXPECT_EQ(book->m_listConstellationStar[static_cast<size_t>(book->m_mainIndex)].size(),
              book->frontConstellation()->starDatas.size());

    // To the last page: no next there.
    for (size_t i = 2; i < count; ++i) {
        // Starts on page 2, so count - 2 calls reach the end: with 5 pages, three calls. Two
        // frames are far less than a slide takes, so this also asks that pages turned in mid-slide
        // are all counted.
        book->OnClickNext();
        Steps(2);
    }
    EXPECT_EQ(book->frontConstellation()->index, static_cast<int32_t>(count));
    EXPECT_FALSE(book->m_btnNext->activeSelf());
    // The handler is called directly because the button is hidden on the last page; it must stay
    // on that page by itself.
    book->OnClickNext();
    EXPECT_EQ(book->frontConstellation()->index, static_cast<int32_t>(count));

    BackKey();
    Steps(20);
    EXPECT_EQ(ui->GetOpenPopup<UIPopupConstellation>(), nullptr);
}

TEST_F(OverMain, BookChecksACompletedConstellationAndWidensItsRewardRow) {
    // The state and the stars are both set, as the check mark and the percentage have to agree on
    // a finished constellation. This happens before the book opens and lays out its page.
    D().constellationDatas[0]->state = ConstellationData::CONSTELLATION_STATE::CLEAR;
    for (auto& s : D().constellationDatas[0]->starDatas) s->isClear = true;
    // The book opens on the current constellation, so the finished one is made current.
    D().currentConstellationData = D().constellationDatas[0];
    auto* book = ui->OpenPopup<UIPopupConstellation>();
    Steps(30);
    EXPECT_TRUE(book->m_rectClearCheck->activeSelf());
    EXPECT_EQ(book->m_textRate->text(), "100% complete");
    const float check = book->m_rectClearCheck->localPosition().x;
    const float label = book->m_textReward->localPosition().x;
    EXPECT_LT(check, label);
    // The row is centred on the middle.
    const float left = check - book->m_rectClearCheck->rect().width * 0.5f;
    const float right =
        book->m_textRewardValue->localPosition().x +
        std::min(book->m_textRewardValue->preferredWidth(), book->m_textRewardValue->rect().width) *
            0.5f;
    // The left edge of the check mark and the right edge of the value must lie equally far from
    // zero: -120 on one side needs 120 on the other, within half a unit. The value's width is
    // capped by its box, as with the name.
    EXPECT_NEAR(left, -right, 0.5f);
}

TEST_F(OverMain, DeveloperOverlayCountsStarsAndWritesTheTable) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("orrivale-dev-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Set before the overlay's button is pressed, so that the table is written to this folder,
    // where it is read back below.
    Application::SetPersistentDataPath(dir.string());
    auto* overlay = TestTime::Install();
    overlay->m_btnStart->onClick.Invoke();
    int32_t need = 0;
    // Adds up the stars that the current constellation needs. The label must begin with this total
    // followed by a slash.
    for (auto& s : D().currentConstellationData->starDatas) need += s->GetNeedStar();
    EXPECT_EQ(overlay->m_textLabel->text().rfind(std::to_string(need) + " / ", 0), 0u)
        << overlay->m_textLabel->text();
    std::ifstream in(dir / "test.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(json.find("\"index\":1"), json.find("\"index\""));
    EXPECT_NE(json.find("\"stars\""), std::string::npos) << json.substr(0, 200);
    // The path is cleared before the folder is deleted, so later cases are not left pointing at
    // it.
    Application::SetPersistentDataPath("");
    fs::remove_all(dir);
}

}  // namespace
