// The game popups driven the way the game drives them: opened through UIManager, stepped
// frame by frame, buttons pressed once their open animation is over.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "board/EffectTemplates.h"
#include "constellation/ConstellationData.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarData.h"
#include "constellation/EventManager.h"
#include "constellation/EventNewBlock.h"
#include "constellation/UIConstellationLineItem.h"
#include "constellation/UIConstellationStarItem.h"
#include "constellation/UIPopupConstellation.h"
#include "core/GameManager.h"
#include "core/ReplayCodec.h"
#include "data/GameStats.h"
#include "data/ProgressSave.h"
#include "data/ReplayStore.h"
#include "data/SaveKeyString.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/LayoutDirection.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "services/SoundManager.h"
#include "tests/core/CoreFixture.h"
#include "ui/GamePopups.h"
#include "ui/GamePopupsLayout.h"
#include "ui/ResultActions.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupNewBlock.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupRestart.h"
#include "ui/UIPopupResult.h"
#include "ui/UIPopupStats.h"
#include "ui/UIPopupThanks.h"
#include "ui/UIPopupTutorial.h"
#include "ui/UIToast.h"
#include "ui/UIpopupReview.h"

namespace {

// Opens the game's popups through UIManager over a nearly empty scene and checks what their
// buttons, timers and animations do to the shared game and player data. PopupFixture builds that
// world for each test, and its Step advances the clock, input, nodes and routines by one frame, so
// waits are written as frame counts at 60 per second. Click runs a button's handlers directly; the
// fixture collects state changes in states and opened links in urls. Later fixtures add a running
// GameManager or loaded constellations on top.
constexpr float kDt = 1.0f / 60;

// The managers are shared by the whole process, so they are reset before a test as well as after
// it. Neither the leftovers of another suite nor this test's own popups reach the next one.
class PopupFixture : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        Audio::Init(true);
        UIManager::ResetForTests();
        SceneManager::Reset();
        AdManager::ResetForTests();
        ResultActions::ResetForTests();
        // Takes the place of the browser: the link is recorded and reported as opened. A test that
        // needs a failing link installs its own opener over this one.
        ResultActions::SetUrlOpener([this](std::string_view url) {
            urls.emplace_back(url);
            return true;
        });
        TranslateManager::ResetForTests();
        TranslateManager::Instance().Init();
        // Many tests compare texts with their English wording, so the language is fixed here and
        // does not depend on the machine.
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        RegisterEffectTemplates();
        RegisterGamePopups();
        SceneManager::RegisterScene("PopupTest", [] { return std::make_unique<Node>("Scene"); });
        SceneManager::LoadScene("PopupTest");
        // LoadScene leaves the change pending until this call, which Step otherwise makes at the
        // end of a frame. It comes before the popup manager is fetched, so the test starts with
        // its scene in place.
        SceneManager::ApplyPendingLoad();
        ui = UIManager::Instance();
        // Records the state after each change, so a test can check the order of changes and also
        // that there were none.
        m_stateToken = G().eventChangeState.Add([this] { states.push_back(G().state); });
    }
    void TearDown() override {
        // The listener holds this fixture, so it leaves the event before the resets below and
        // before the fixture is gone.
        G().eventChangeState.Remove(m_stateToken);
        Input::Reset();
        UIManager::ResetForTests();
        SceneManager::Reset();
        AdManager::ResetForTests();
        ResultActions::ResetForTests();
        TranslateManager::ResetForTests();
        // Other suites pick their own popup templates.
        Resources::ClearTemplates();
        Audio::Shutdown();
        CoreFixture::TearDown();
    }

    // One frame as the app runs it.
    void Step(float dt = kDt) {
        Time::Advance(dt);
        Input::BeginFrame();
        // The clock and the input have moved on by now, so updates and routines see the new frame.
        // Late updates follow the routines, destroyed nodes are released after all of them, and a
        // scene asked for during the frame replaces the old one at the very end.
        SceneManager::ForEachRoot([](Node* r) { r->UpdateTree(); });
        RoutineScheduler::Tick();
        SceneManager::ForEachRoot([](Node* r) { r->LateUpdateTree(); });
        Node::ProcessDestroyed();
        SceneManager::ApplyPendingLoad();
    }
    // Time is given in frames: 30 are half a second and 60 a full one. With another dt the same
    // count covers a different time.
    void Steps(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    // Opens a popup as the game does and waits until its buttons respond.
    template <typename T>
    T* Open(float alpha = 1, bool raycast = true, bool sort = true, bool particle = true) {
        T* popup = ui->OpenPopup<T>(alpha, raycast, sort, particle);
        EXPECT_NE(popup, nullptr);
        // Half a second, longer than the open animation. A press made earlier would be ignored, as
        // ContinueButtonsWaitForTheOpenAnimation shows.
        Steps(30);
        return popup;
    }
    // No pointer is involved, so position, overlap and blocked input play no part. A popup that is
    // not ready has to ignore the press by itself.
    static void Click(UIButton* b) { b->onClick.Invoke(); }
    std::string TopName() const {
        PopupBase* top = ui->GetCurrentOpenPopup();
        return top ? top->name() : "";
    }
    // Compares addresses without following the pointer, so a test can still ask about a popup that
    // it has closed.
    bool IsOpen(const PopupBase* p) const {
        for (PopupBase* o : ui->openPopups())
            if (o == p) return true;
        return false;
    }
    // Reads the mute flag of the music source, which is separate from the player's music setting.
    // Tests switch the setting on first, so that a mute can be put down to the popup.
    static bool MusicMuted() { return SoundManager::Instance()->m_bgmAudioSources->mute(); }

    UIManager* ui = nullptr;
    std::vector<GAME_STATE> states;
    std::vector<std::string> urls;

  private:
    Event<>::Token m_stateToken = 0;
};

// --- Continue -----------------------------------------------------------------------------

struct CoinCase {
    int32_t coins;
    bool continues;
};
class ContinueCoinTest : public PopupFixture, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(ContinueCoinTest, PaysFiveHundredOrOpensTheShop) {
    const CoinCase c = GetParam();
    D().coin(c.coins);
    // The balance and the figure on screen are separate values. Both start level because a paid
    // continue has to lower both: 1234 becomes 734 in each.
    D().uiCoin(c.coins);
    G().score = 120;
    auto* popup = Open<UIPopupContinue>();
    Click(popup->m_btnCoin);
    Steps(30);
    if (c.continues) {
        EXPECT_EQ(D().coin(), c.coins - 500);
        EXPECT_EQ(D().uiCoin(), c.coins - 500);
        EXPECT_TRUE(G().isRetryCoin);
        EXPECT_FALSE(IsOpen(popup));
        EXPECT_EQ(states, std::vector<GAME_STATE>{GAME_STATE::RETRY});
    } else {
        // Too few coins cost nothing and change no state. The shop opens above the question, which
        // stays open for when the player comes back.
        EXPECT_EQ(D().coin(), c.coins);
        EXPECT_FALSE(G().isRetryCoin);
        EXPECT_TRUE(IsOpen(popup));
        EXPECT_EQ(TopName(), "UIPopupShop");
        EXPECT_TRUE(states.empty());
    }
}
// 500 and 499 lie on either side of the price: the exact amount is enough and leaves 0.
INSTANTIATE_TEST_SUITE_P(Coins, ContinueCoinTest,
                         ::testing::Values(CoinCase{500, true}, CoinCase{499, false},
                                           CoinCase{1234, true}, CoinCase{0, false}));

struct RetryFlags {
    // Each flag is set once that way of continuing has been used, and it hides the matching
    // button.
    bool retryCoin, retryAD;
};
class ContinueOffersTest : public PopupFixture, public ::testing::WithParamInterface<RetryFlags> {};

TEST_P(ContinueOffersTest, HidesTheUsedOfferAndStacksTheRest) {
    const RetryFlags f = GetParam();
    G().isRetryCoin = f.retryCoin;
    G().isRetryAD = f.retryAD;
    auto* popup = Open<UIPopupContinue>();
    EXPECT_EQ(popup->m_btnCoin->activeSelf(), !f.retryCoin);
    EXPECT_EQ(popup->m_btnAD->activeSelf(), !f.retryAD);
    // A single offer takes the first place instead of leaving a gap above it.
    if (f.retryCoin && !f.retryAD) {
        EXPECT_FLOAT_EQ(popup->m_btnAD->anchoredPosition().y,
                        popup->m_btnCoin->anchoredPosition().y);
    }
    EXPECT_TRUE(G().isPause);
}
INSTANTIATE_TEST_SUITE_P(Flags, ContinueOffersTest,
                         ::testing::Values(RetryFlags{false, false}, RetryFlags{true, false},
                                           RetryFlags{false, true}));

TEST_F(PopupFixture, ContinueShowsTheQuestionAndCentresEachPair) {
    D().bestScore(900);
    G().score = 345;
    auto* popup = Open<UIPopupContinue>();
    // The question and the ad button's label are texts of their own, not pieces glued.
    EXPECT_EQ(popup->m_textTitle->text(), "Continue?");
    EXPECT_EQ(popup->m_textAD->text(), "Watch Video");
    EXPECT_EQ(popup->m_textBestValue->text(), "900");
    EXPECT_EQ(popup->m_textScoreValue->text(), "345");
    // Label left of the centre, value right of it, the pair's middle on the centre line.
    for (auto [label, value] : {std::pair{popup->m_textBest, popup->m_textBestValue},
                                std::pair{popup->m_textScore, popup->m_textScoreValue}}) {
        // A text wider than its box counts only as wide as the box. Positions are the middles of
        // the texts: a label 100 wide at -40 starts at -90, so a value 60 wide has to stand at 60
        // to end at 90, and the two edges add up to 0.
        float wl = std::min(label->preferredWidth(), label->rect().width);
        float wv = std::min(value->preferredWidth(), value->rect().width);
        float left = label->anchoredPosition().x - wl / 2;
        float right = value->anchoredPosition().x + wv / 2;
        EXPECT_LT(label->anchoredPosition().x, 0);
        EXPECT_GT(value->anchoredPosition().x, 0);
        EXPECT_NEAR(left + right, 0, 0.01f);
    }
}

TEST_F(PopupFixture, ContinueButtonsWaitForTheOpenAnimation) {
    D().coin(800);
    // Opened directly, because Open would wait until the buttons respond.
    auto* popup = ui->OpenPopup<UIPopupContinue>();
    Step();
    Click(popup->m_btnCoin);
    popup->AndroidBackKey();
    // The wait shows that the early presses were dropped and not kept for later: once the
    // animation is over there is still no payment, no closing and no state change.
    Steps(30);
    EXPECT_EQ(D().coin(), 800);
    EXPECT_TRUE(IsOpen(popup));
    EXPECT_TRUE(states.empty());
}

TEST_F(PopupFixture, ContinueWithoutALoadedAdOpensTheNoticeAndStays) {
    auto* popup = Open<UIPopupContinue>();
    // Taken before the click, so that a backdrop moved by the notice would show up as a different
    // index.
    int backIndex = ui->popupBack()->GetSiblingIndex();
    Click(popup->m_btnAD);
    Steps(30);
    auto* notice = ui->GetOpenPopup<UIPopupNoticeNoAD>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), notice);
    EXPECT_EQ(notice->m_textNoAds->text(),
              TranslateManager::Instance().GetTranslateText("normal023"));
    // Opened without re-sorting the backdrop.
    EXPECT_EQ(ui->popupBack()->GetSiblingIndex(), backIndex);
    // Closing the notice leads back to the question with the ad offer still unused, so the player
    // can try again or choose another way.
    Click(notice->m_btnOK);
    Steps(30);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), popup);
    EXPECT_FALSE(G().isRetryAD);
    EXPECT_TRUE(states.empty());
}

TEST_F(PopupFixture, ContinueByRewardedAdSetsTheFlagAndRetries) {
    // With this set the button grants its reward without an ad, so the test reaches the reward
    // path although none is loaded.
    AdManager::Instance()->SetRemoveRewardAds(true);
    D().isBGMOn(true);
    auto* popup = Open<UIPopupContinue>();
    EXPECT_TRUE(MusicMuted());
    Click(popup->m_btnAD);
    Steps(30);
    EXPECT_TRUE(G().isRetryAD);
    EXPECT_FALSE(G().isRetryCoin);
    EXPECT_FALSE(IsOpen(popup));
    EXPECT_EQ(states, std::vector<GAME_STATE>{GAME_STATE::RETRY});
    EXPECT_FALSE(MusicMuted()) << "continuing lifts the forced mute";
    EXPECT_FALSE(G().isPause);
}

TEST_F(PopupFixture, DecliningTheContinueEndsTheGameAndKeepsTheMute) {
    D().isBGMOn(true);
    // More than the price, so an unchanged balance shows that declining costs nothing, not that
    // the player could not pay.
    D().coin(5000);
    // The button and the back key have to lead to the same end. The recorded states are cleared
    // for each pass, so the second is not judged by the first.
    for (bool byBackKey : {false, true}) {
        states.clear();
        auto* popup = Open<UIPopupContinue>();
        if (byBackKey)
            ui->AndroidBackKey();
        else
            Click(popup->m_btnNo);
        Steps(30);
        EXPECT_EQ(states, std::vector<GAME_STATE>{GAME_STATE::END}) << byBackKey;
        EXPECT_EQ(D().coin(), 5000);
        EXPECT_TRUE(MusicMuted()) << "the result popup ends the mute";
        EXPECT_FALSE(G().isPause);
    }
}

// --- Review, new record, result ---------------------------------------------------------

struct EndCase {
    const char* name;
    // The best score already includes the finished game, so a new record means that the two are
    // equal: 500 and 500 lead to the record popup, 900 and 500 to the plain result.
    int64_t best, score;
    const char* next;
};
class ReviewTest : public PopupFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ReviewTest, LeadsOnToNewRecordOrResult) {
    const EndCase c = GetParam();
    D().bestScore(c.best);
    G().score = c.score;
    // Rating or putting it off must not change what comes next. The one difference is the link,
    // opened once for OK and not at all for Later.
    for (bool rate : {false, true}) {
        urls.clear();
        auto* popup = Open<UIpopupReview>();
        EXPECT_EQ(popup->m_textTitle->text(), "Enjoying Orrivale?");
        Click(rate ? popup->m_btnOK : popup->m_btnLater);
        // 12 frames are 0.2 s, in which the review has to be gone and the next popup on top.
        Steps(12);
        EXPECT_EQ(TopName(), c.next) << c.name;
        EXPECT_FALSE(IsOpen(popup));
        EXPECT_EQ(urls.size(), rate ? 1u : 0u);
        if (rate) {
            EXPECT_EQ(urls[0], ResultActions::GetLink(ResultActions::LINK::REVIEW));
        }
        // Closes the popup that followed, so the second pass starts with nothing open.
        ui->ClosePopup(ui->GetCurrentOpenPopup());
        Steps(2);
    }
}
INSTANTIATE_TEST_SUITE_P(Ends, ReviewTest,
                         ::testing::Values(EndCase{"best", 500, 500, "UIPopupNewRecord"},
                                           EndCase{"below", 900, 500, "UIPopupResult"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PopupFixture, NewRecordIgnoresTheBackKeyAndGivesWayToTheResultAfterItsTime) {
    D().bestScore(700);
    G().score = 700;
    // Opened without the wait in Open, so the frames below count from the very start of the popup.
    auto* popup = ui->OpenPopup<UIPopupNewRecord>();
    Steps(30);
    ui->AndroidBackKey();
    Steps(60);  // 1.5 s in all
    EXPECT_EQ(ui->GetCurrentOpenPopup(), popup);
    for (Node* p : popup->m_arrayParticle) EXPECT_TRUE(p->activeSelf());
    // 130 frames in all, about 2.17 s: the display time, the closing and the opening of the result
    // have to fit into it.
    Steps(40);  // past 1.8 s and the close clip
    EXPECT_FALSE(IsOpen(popup));
    EXPECT_EQ(TopName(), "UIPopupResult");
}

TEST_F(PopupFixture, NewRecordLightsItsSparksOneByOne) {
    G().score = 10;
    auto* popup = ui->OpenPopup<UIPopupNewRecord>();
    for (Node* p : popup->m_arrayParticle) EXPECT_FALSE(p->activeSelf());
    int lit = 0;
    std::vector<int> litPerFrame;
    for (int i = 0; i < 70; ++i) {
        Step();
        int n = 0;
        for (Node* p : popup->m_arrayParticle) n += p->activeSelf() ? 1 : 0;
        // A spark that is lit stays lit, so the count may stand still but not fall.
        EXPECT_GE(n, lit);
        lit = n;
        litPerFrame.push_back(n);
    }
    EXPECT_EQ(lit, (int)popup->m_arrayParticle.size());
    // 0.2 s apart: about 12 frames between the first and the second.
    auto first = std::find(litPerFrame.begin(), litPerFrame.end(), 1) - litPerFrame.begin();
    auto second = std::find(litPerFrame.begin(), litPerFrame.end(), 2) - litPerFrame.begin();
    // One frame of slack, because sixtieths of a second added up as floats can reach 0.2 s a frame
    // early or late.
    EXPECT_NEAR(second - first, 12, 1);
}

TEST(UIPopupResultCount, RoundsHalvesToEvenAndClamps) {
    struct C {
        float t;
        // The share t is limited to 0 to 1 and multiplied by the target: 1.7 still shows 99 of 99,
        // and -1 shows 0. Halves go to the even neighbour, so 0.5 of 5 is 2.5 and shows 2, while
        // 0.5 of 7 is 3.5 and shows 4.
        int64_t target, shown;
    } cases[] = {{0, 100, 0},    {-1, 100, 0},   {0.5f, 5, 2},   {0.5f, 7, 4}, {0.25f, 10, 2},
                 {0.75f, 10, 8}, {1.0f, 99, 99}, {1.7f, 99, 99}, {0.5f, 1, 0}, {0.5f, 3, 2}};
    for (const C& c : cases)
        EXPECT_EQ(UIPopupResult::CountValue(c.t, c.target), c.shown) << c.t << " " << c.target;
}

TEST_F(PopupFixture, ResultCountsUpAndShowsTheGlowOnANewBest) {
    for (bool isBest : {true, false}) {
        D().bestScore(isBest ? 0 : 5000);
        G().score = 1234;
        // The popup takes a best equal to the score as a new record. In the other pass the best
        // stays at 5000, out of reach of 1234.
        if (isBest) D().bestScore(1234);
        auto* popup = ui->OpenPopup<UIPopupResult>();
        // The score stays empty until the popup has opened and the count begins. An old best is
        // there from the start, whereas a new one is empty too, because it counts up together with
        // the score.
        EXPECT_EQ(popup->m_textScoreValue->text(), "");
        EXPECT_EQ(popup->m_textBestValue->text(), isBest ? "" : "5,000");
        EXPECT_EQ(popup->m_objTrophyEffect->activeSelf(), isBest);
        EXPECT_EQ(popup->m_objTrophy->activeSelf(), !isBest);
        Steps(16);  // open clip done, counting started
        ASSERT_TRUE(popup->IsOpenComplete());
        std::vector<int64_t> seen;
        for (int i = 0; i < 40; ++i) {
            Step();
            std::string digits = popup->m_textScoreValue->text();
            // Without this stoll would stop at the comma and read "1,234" as 1.
            std::erase(digits, ',');  // grouped as English writes numbers
            seen.push_back(std::stoll(digits));
        }
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // Half a second is about 30 frames, so more than 20 of the 40 samples have to lie below
        // the final score. A number that jumped to its end would fail here although it is sorted.
        EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](int64_t v) { return v < 1234; }), 20)
            << "half a second of counting";
        EXPECT_EQ(seen.back(), 1234);
        EXPECT_EQ(popup->m_textBestValue->text(), isBest ? "1,234" : "5,000");
        ui->ClosePopup(popup);
        Steps(2);
    }
}

TEST_F(PopupFixture, ClosingTheResultStartsANewGameWithoutAnInterstitial) {
    D().isBGMOn(true);
    G().score = 3;
    auto* popup = Open<UIPopupResult>();
    // The setting is on, so this mute comes from the popup. It has to be lifted by the time the
    // new game starts, which the last check confirms.
    EXPECT_TRUE(MusicMuted());
    Click(popup->m_btnPlay);
    EXPECT_TRUE(popup->m_objTrophy->activeSelf());
    EXPECT_FALSE(popup->m_objTrophyEffect->activeSelf());
    Steps(20);
    // Comparing the whole list also shows that the new game is started once and that no other
    // state comes before it.
    EXPECT_EQ(states, std::vector<GAME_STATE>{GAME_STATE::NEW_GAME});
    EXPECT_FALSE(IsOpen(popup));
    EXPECT_TRUE(ui->openPopups().empty());
    EXPECT_FALSE(MusicMuted());
}

TEST_F(PopupFixture, ResultSideButtonsReachTheStoreTheLeaderboardAndShare) {
    int boards = 0;
    std::string shared;
    // The two handlers replace the platform's leaderboard and sharing, so the test sees what the
    // buttons pass on.
    ResultActions::SetLeaderboardHandler([&] { ++boards; });
    ResultActions::SetShareHandler([&](std::string_view text, std::string_view link) {
        shared = std::string(text) + "|" + std::string(link);
    });
    auto* popup = Open<UIPopupResult>();
    Click(popup->m_btnRating);
    Click(popup->m_btnMoreGames);
    Click(popup->m_btnLeaderboard);
    Click(popup->m_btnShare);
    EXPECT_EQ(urls,
              (std::vector<std::string>{ResultActions::GetLink(ResultActions::LINK::REVIEW),
                                        ResultActions::GetLink(ResultActions::LINK::MORE_GAME)}));
    EXPECT_EQ(boards, 1);
    // No replay has been kept in this test, so the expected text is empty and the link is the
    // plain one. SharingTheResultCarriesTheScoreAndTheGameInTheLink covers the other case.
    EXPECT_EQ(shared, "|" + ResultActions::GetLink(ResultActions::LINK::SHARE));
    EXPECT_TRUE(IsOpen(popup)) << "side buttons keep the result up";
    EXPECT_TRUE(states.empty());
}

TEST_F(PopupFixture, StatisticsOpenFromTheResultWithTheRecentGamesCharted) {
    GameStats& stats = GameStats::Instance();
    for (int64_t score : {100, 300, 200}) stats.AddGame(score);
    // The arguments are the lines cleared, the combo and whether the board was left empty. The two
    // calls make 2 + 1 = 3 lines, a best combo of 3 and one perfect clear.
    stats.AddPlacement(2, 3, true);
    stats.AddPlacement(1, 1, false);
    stats.AddConstellation();
    // 3900 s are 65 minutes, shown as "1 h 05 min" with the minutes filled up to two digits.
    stats.secondsPlayed = 3900;
    // Lower than the best of the three games: the page has to show 300 and not this 250.
    D().bestScore(250);
    auto* result = Open<UIPopupResult>();
    Click(result->m_btnStats);
    Steps(20);
    ASSERT_EQ(TopName(), "UIPopupStats");
    auto* popup = static_cast<UIPopupStats*>(ui->openPopups().back());
    const char* const shown[][2] = {
        {"Games played", "3"},
        {"Best score", "300"},
        {"Average of the last 50", "200"},
        {"Total lines", "3"},
        {"Best combo", "3"},
        {"Perfect clears", "1"},
        {"Constellations completed", "1"},
        {"Time played", "1 h 05 min"},
    };
    for (int32_t i = 0; i < UIPopupStats::kRows; ++i) {
        EXPECT_EQ(popup->label(i)->text(), shown[i][0]);
        EXPECT_EQ(popup->value(i)->text(), shown[i][1]) << shown[i][0];
    }
    // One bar per game, oldest first, the best at full height and in gold.
    EXPECT_FALSE(popup->emptyText()->activeSelf());
    // Three games were added, so the fourth bar has to stay hidden.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(popup->bar(i)->activeSelf(), i < 3) << i;
    EXPECT_FLOAT_EQ(popup->bar(1)->sizeDelta.y, UIPopupStats::kChartHeight);
    // Heights are relative to the best game on the chart: 100 of 300 is a third of the full
    // height.
    EXPECT_FLOAT_EQ(popup->bar(0)->sizeDelta.y, UIPopupStats::kChartHeight / 3);
    EXPECT_EQ(popup->bar(1)->color, GamePopupsLayout::kGoldColor);
    EXPECT_NE(popup->bar(0)->color, GamePopupsLayout::kGoldColor);

    // Back returns to the result, which stays up.
    Click(popup->backButton());
    Steps(20);
    EXPECT_EQ(TopName(), "UIPopupResult");
}

TEST_F(PopupFixture, SharingTheResultCarriesTheScoreAndTheGameInTheLink) {
    std::string text, link;
    ResultActions::SetShareHandler([&](std::string_view t, std::string_view l) {
        text = std::string(t);
        link = std::string(l);
    });
    // The shortest game that can be shared: seed 77, no moves and a score of 0. The seed is the
    // mark by which the decoded link is recognised at the end.
    ReplayData replay;
    replay.Begin(77, false, 0, 0, 0);
    replay.Finish(0);
    replay.score = 0;
    // Kept before the popup opens, because the share button takes the game from this store.
    ReplayStore::Keep(replay);
    auto* popup = Open<UIPopupResult>();
    Click(popup->m_btnShare);
    EXPECT_NE(text.find("0"), std::string::npos) << text;
    const std::string marker = "#replay=";
    // The link is the plain share link, then the marker, then the encoded game. The part before
    // the marker is compared as it is and the rest is decoded again, so the test covers the whole
    // way there and back.
    size_t at = link.find(marker);
    ASSERT_NE(at, std::string::npos) << link;
    EXPECT_EQ(link.substr(0, at), ResultActions::GetLink(ResultActions::LINK::SHARE));
    // Receives the decoder's reason when it refuses the text, and is printed if the check below
    // fails.
    std::string why;
    auto back = ReplayCodec::FromLink(link.substr(at + marker.size()), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->seed, 77u);
}

TEST(ResultActionsLinks, ComeFromTheConfigurationFile) {
    ResultActions::ResetForTests();
    // A desktop build has no store: rating and more games lead to the project's own pages.
    EXPECT_EQ(ResultActions::GetLink(ResultActions::LINK::REVIEW),
              "https://github.com/orrivale/orrivale");
    EXPECT_EQ(ResultActions::GetLink(ResultActions::LINK::MORE_GAME),
              "https://github.com/orrivale");
    EXPECT_EQ(ResultActions::GetLink(ResultActions::LINK::SHARE),
              "https://github.com/orrivale/orrivale");
    // The policy is a page that ships with the game, not a web address.
    const std::string policy = ResultActions::GetLink(ResultActions::LINK::PRIVACY_POLICY);
    EXPECT_EQ(policy.rfind("file://", 0), 0u) << policy;
    EXPECT_TRUE(std::filesystem::exists(policy.substr(7))) << policy;
}

// A page in each language that has one (English, Korean, the consent region's), English else.
TEST(ResultActionsLinks, ThePrivacyPageShipsInTheGamesLanguages) {
    for (auto [language, page] : {std::pair{"EN", "privacy-en"}, std::pair{"KO", "privacy-ko"},
                                  std::pair{"DE", "privacy-de"}, std::pair{"ES", "privacy-es"},
                                  std::pair{"FR", "privacy-fr"}, std::pair{"IT", "privacy-it"},
                                  std::pair{"PT", "privacy-pt"}, std::pair{"JA", "privacy-en"},
                                  std::pair{"AR", "privacy-en"}}) {
        const std::string name = ResultActions::PrivacyPageName(language);
        EXPECT_EQ(name, std::string("Privacy/") + page + ".html") << language;
        // The right name is not enough: the page has to be among the game's resources, or the
        // privacy link would lead nowhere in that language.
        ASSERT_TRUE(std::filesystem::exists(Resources::PathOf(name))) << name;
    }
}

// Without the desktop's own links a desktop build still opens the project's pages: the
// phones' links hold store ids that are not this game's on a desktop.
TEST(ResultActionsLinks, ADesktopNeverFallsBackToAPhoneStore) {
    // The resource folder is shared by the whole process, so the old one is kept and put back once
    // the links have been read.
    const std::string oldRoot = Resources::root();
    const std::string dir = ::testing::TempDir() + "links_no_desktop";
    std::filesystem::create_directories(dir + "/Config");
    std::ofstream(dir + "/Config/links.json") << R"({
        "reviewUrlAndroid": "market://details?id=com.example.placeholder",
        "moreGameUrlAndroid": "https://play.google.com/store/apps/developer?id=Placeholder"})";
    Resources::SetRoot(dir);
    // Dropped after each change of folder, so that links read from the former one are not used
    // again.
    ResultActions::ResetForTests();
    // The links are copied while the temporary folder is in force and checked after the old one is
    // back, so a failed check cannot leave the wrong folder to later tests.
    const std::string review = ResultActions::GetLink(ResultActions::LINK::REVIEW);
    const std::string more = ResultActions::GetLink(ResultActions::LINK::MORE_GAME);
    const std::string share = ResultActions::GetLink(ResultActions::LINK::SHARE);
    Resources::SetRoot(oldRoot);
    ResultActions::ResetForTests();
    EXPECT_EQ(review, "https://github.com/orrivale/orrivale");
    EXPECT_EQ(more, "https://github.com/orrivale");
    EXPECT_EQ(share, "https://github.com/orrivale/orrivale");
}

// Rating and more games leave the game for a browser: a notice says so, or that it failed.
TEST_F(PopupFixture, ResultLinkButtonsSayWhatTheyDid) {
    bool opens = true;
    // Replaces the fixture's opener and reads the local flag at each call, so one popup can show
    // first a success and then a failure.
    ResultActions::SetUrlOpener([&](std::string_view) { return opens; });
    auto* popup = Open<UIPopupResult>();
    Click(popup->m_btnRating);
    UIToast* toast = UIToast::Find();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(toast->isShowing());
    // A desktop build rates on the project page, and says that page opens, not a store.
    ASSERT_FALSE(ResultActions::RatesInAStore());
    EXPECT_EQ(toast->text()->text(), "Opening the game's page…");
    opens = false;
    Click(popup->m_btnMoreGames);
    // The pointer from the first press is used again: the second message replaces the text of the
    // same toast and does not wait for the first to fade.
    EXPECT_EQ(toast->text()->text(), TranslateManager::Instance().GetTranslateText("normal193"));
    // 200 frames are about 3.3 s. The toast ends by itself, and the result below it is not
    // touched.
    Steps(200);  // held, then faded out
    EXPECT_FALSE(toast->isShowing());
    EXPECT_TRUE(IsOpen(popup));
}

// --- Pause and exit --------------------------------------------------------------------

TEST_F(PopupFixture, PauseStaysBelowTheConstellationBookAndKeepsThePause) {
    auto* pause = Open<UIPopupPause>();
    EXPECT_TRUE(G().isPause);
    Click(pause->m_btnConstellation);
    Steps(5);
    EXPECT_EQ(TopName(), "UIPopupConstellation");
    EXPECT_TRUE(IsOpen(pause));
    EXPECT_TRUE(G().isPause);
    ASSERT_EQ(ui->openPopups().size(), 2u);
    // The list runs from the bottom to the top, so the pause has to come first, with the book
    // above it.
    EXPECT_EQ(ui->openPopups()[0], pause);
    ui->ClosePopup(ui->GetCurrentOpenPopup());
    Steps(2);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), pause);
    // Closing the book must not lift the pause, because the popup below still needs it. The game
    // runs on when the pause popup itself closes.
    EXPECT_TRUE(G().isPause);
    ui->AndroidBackKey();
    Steps(20);
    EXPECT_FALSE(IsOpen(pause));
    EXPECT_FALSE(G().isPause);
    EXPECT_TRUE(states.empty());
}

TEST_F(PopupFixture, PauseSwitchesFlipTheSettingsAndTheirImages) {
    // The two settings start out opposite, so one pass covers switching off (sound) and switching
    // on (music), each with its image.
    D().isSFXOn(true);
    D().isBGMOn(false);
    auto* pause = Open<UIPopupPause>();
    EXPECT_EQ(pause->m_btnSFX->sprite, pause->m_spriteSFXEnable);
    EXPECT_EQ(pause->m_btnBGM->sprite, pause->m_spriteBGMDisable);
    Click(pause->m_btnSFX);
    Click(pause->m_btnBGM);
    EXPECT_FALSE(D().isSFXOn());
    EXPECT_TRUE(D().isBGMOn());
    EXPECT_EQ(pause->m_btnSFX->sprite, pause->m_spriteSFXDisable);
    EXPECT_EQ(pause->m_btnBGM->sprite, pause->m_spriteBGMEnable);
}

// Restart asks over the pause; only yes throws the game away.
enum class RestartAnswer { Yes, No, BackKey };
class PauseRestartTest : public PopupFixture,
                         public ::testing::WithParamInterface<RestartAnswer> {};

TEST_P(PauseRestartTest, RestartAsksFirstAndOnlyYesStartsANewGame) {
    G().score = 12;
    auto* pause = Open<UIPopupPause>();
    Click(pause->m_btnRestart);
    Steps(30);
    EXPECT_TRUE(states.empty()) << "the game is kept until the player answers";
    // The cast gives null when another popup is on top, which the next line reports.
    auto* ask = dynamic_cast<UIPopupRestart*>(ui->GetCurrentOpenPopup());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->m_textExplain->text(), "Restart? Your progress will be lost.");
    EXPECT_TRUE(IsOpen(pause));
    EXPECT_TRUE(G().isPause);
    const bool yes = GetParam() == RestartAnswer::Yes;
    if (GetParam() == RestartAnswer::BackKey)
        ui->AndroidBackKey();
    else
        Click(yes ? ask->m_btnYes : ask->m_btnNo);
    // Enough time for both popups to close after a yes. After a no or the back key just the
    // question goes, and the pause below has to be in use again.
    Steps(30);
    EXPECT_FALSE(IsOpen(ask));
    if (yes) {
        EXPECT_EQ(states, std::vector<GAME_STATE>{GAME_STATE::NEW_GAME});
        EXPECT_FALSE(IsOpen(pause));
        EXPECT_FALSE(G().isPause);
    } else {
        EXPECT_TRUE(states.empty());
        EXPECT_EQ(ui->GetCurrentOpenPopup(), pause);
        EXPECT_TRUE(G().isPause);
        // The score from before the question shows that the game was left as it was.
        EXPECT_EQ(G().score, 12);
    }
}
INSTANTIATE_TEST_SUITE_P(Answers, PauseRestartTest,
                         ::testing::Values(RestartAnswer::Yes, RestartAnswer::No,
                                           RestartAnswer::BackKey));

TEST_F(PopupFixture, ExitNoClosesAndYesQuits) {
    // The quitting flag belongs to the whole process. It is cleared before the test and again at
    // the end, because Yes sets it and later tests must not find it.
    Application::ResetForTests();
    auto* exit = Open<UIPopupExit>();
    EXPECT_TRUE(G().isPause);
    EXPECT_EQ(exit->m_textTitle->text(), "Quit Game");
    Click(exit->m_btnNo);
    Steps(20);
    EXPECT_FALSE(IsOpen(exit));
    EXPECT_FALSE(G().isPause);
    EXPECT_FALSE(Application::isQuitting());
    exit = Open<UIPopupExit>();
    Click(exit->m_btnYes);
    // Checked without a further frame: the request is made in the press itself.
    EXPECT_TRUE(Application::isQuitting());
    Application::ResetForTests();
}

// A page cannot close itself: Yes saves, says goodbye and plays on from there, rather than
// stopping the frames and leaving a frozen picture. Play again answers from the goodbye's
// first frame: a press while it opens is not lost (the game under it would stay paused).
TEST_F(PopupFixture, WhereThePageCannotCloseYesSaysGoodbyeAndPlaysOn) {
    // Play Again is pressed with the goodbye fully open (30), after its first frame (1) and in the
    // same frame as Yes (0).
    for (int framesBeforePlayAgain : {30, 1, 0}) {
        SCOPED_TRACE(framesBeforePlayAgain);
        Application::ResetForTests();
        Application::SetCanCloseItself(false);
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        ProgressSave::Arm();
        // The amount looked up in the saved preferences below, which shows that the save took
        // place before the goodbye appeared.
        D().coin(70);
        auto* exit = Open<UIPopupExit>();
        Click(exit->m_btnYes);
        Steps(framesBeforePlayAgain);
        EXPECT_FALSE(Application::isQuitting());
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN), 70) << "saved before the goodbye";
        auto* thanks = UIManager::Instance()->GetOpenPopup<UIPopupThanks>();
        ASSERT_NE(thanks, nullptr);
        EXPECT_EQ(thanks->m_textTitle->text(), "Thanks for playing!");
        EXPECT_EQ(thanks->m_textPlayAgain->text(), "Play Again");
        EXPECT_TRUE(G().isPause);
        Click(thanks->m_btnPlayAgain);
        Steps(30);
        EXPECT_FALSE(IsOpen(thanks));
        EXPECT_FALSE(IsOpen(exit));
        EXPECT_FALSE(G().isPause);
        EXPECT_FALSE(Application::isQuitting());
        // Saving was armed for this pass only. Left on, it could write the data of later tests.
        ProgressSave::Disarm();
        Application::ResetForTests();
    }
}

// --- New block -------------------------------------------------------------------------

TEST_F(PopupFixture, NewBlockDrawsTheEventsShapeAndCompletesItWhenClosed) {
    auto e = std::make_shared<EventNewBlock>(Block(20));
    EventManager::AddEvent(e);
    const BlockData& b = e->newBlockData;
    GamePopups popups;
    popups.OpenPopupNewBlock();
    auto* popup = ui->GetOpenPopup<UIPopupNewBlock>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ui->popupBack()->imageBack()->color.a, 1) << "dims the board like the others";
    EXPECT_TRUE(ui->popupBack()->imageBack()->raycastTarget) << "that still blocks the board";
    // The sparkle waits for the open animation. It is hidden in the first frame and shown after
    // the 30 frames below.
    EXPECT_FALSE(popup->m_objParticle->activeSelf());
    Steps(30);
    EXPECT_TRUE(popup->m_objParticle->activeSelf());
    EXPECT_TRUE(G().isPause);
    for (size_t i = 0; i < b.tiles.size(); ++i) {
        UIImage* tile = popup->m_listTile[i];
        EXPECT_EQ(tile->parent(), popup->m_transRootTile);
        // Cells are 78 units apart and the shape is centred on the popup: a tile at x = 2 in a
        // shape whose centre is 0.5 stands at 1.5 * 78 = 117.
        EXPECT_NEAR(tile->anchoredPosition().x, (b.tiles[i].x - b.centerX) * 78, 0.01f);
        EXPECT_NEAR(tile->anchoredPosition().y, (b.tiles[i].y - b.centerY) * 78, 0.01f);
    }
    // The popup has a fixed pool of tiles. Those the shape does not need are parked under the
    // hidden root.
    for (size_t i = b.tiles.size(); i < UIPopupNewBlock::kTilePoolSize; ++i)
        EXPECT_EQ(popup->m_listTile[i]->parent(), popup->m_transRootHide);
    // The event waits for this flag, which must not be set while the player still looks at the
    // block. Closing the popup sets it.
    EXPECT_FALSE(e->IsCompleteEffect);
    Click(popup->m_btnOK);
    Steps(20);
    EXPECT_TRUE(e->IsCompleteEffect);
    EXPECT_FALSE(G().isPause);

    // A smaller shape next: the tiles of the larger one go back to the parking root.
    EventManager::RemoveEvent();
    auto small = std::make_shared<EventNewBlock>(Block(1));
    EventManager::AddEvent(small);
    popups.OpenPopupNewBlock();
    size_t used = 0;
    // The pointer from the first opening still holds, because the same popup object is shown
    // again. Its pool therefore still has the larger shape's tiles in place unless they are put
    // back.
    for (UIImage* t : popup->m_listTile) used += t->parent() == popup->m_transRootTile ? 1 : 0;
    EXPECT_EQ(used, small->newBlockData.tiles.size());
}

// --- Tutorial --------------------------------------------------------------------------

TEST_F(PopupFixture, TutorialPlaysEachStepsHintAndClosesAfterTheClosingWords) {
    D().tutorial(TUTORIAL_TYPE::NONE);
    GamePopups popups;
    popups.OpenPopupTutorial();
    auto* popup = ui->GetOpenPopup<UIPopupTutorial>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ui->popupBack()->imageBack()->color.a, 0);
    EXPECT_FALSE(ui->popupBack()->imageBack()->raycastTarget) << "the board stays playable";
    EXPECT_FALSE(popup->m_objRoot->activeSelf());

    D().tutorial(TUTORIAL_TYPE::TUTORIAL_01);
    // 55 frames are 0.92 s, just short of the second. The 10 that follow make 1.08 s, so the start
    // is caught between the two checks.
    Steps(55);
    EXPECT_FALSE(popup->isPlay) << "the hint starts a second after the step";
    Steps(10);
    EXPECT_TRUE(popup->isPlay);
    EXPECT_TRUE(popup->m_animTutorial->IsInState("TUTORIAL_01"));
    EXPECT_TRUE(popup->m_objRoot->activeSelf());
    EXPECT_FALSE(popup->m_objRootText->activeSelf());

    // A touch ends the hint at once; it comes back after three seconds without one.
    Input::SimulatePointerDown({10, 10});
    // A single frame has to be enough for the touch to hide the hint.
    Step();
    EXPECT_FALSE(popup->isPlay);
    EXPECT_FALSE(popup->m_objRoot->activeSelf());
    Input::SimulatePointerUp({10, 10});
    // 170 frames are 2.83 s and the next 15 bring it to 3.08 s, so the return falls between the
    // two checks.
    Steps(170);
    EXPECT_FALSE(popup->isPlay);
    Steps(15);
    EXPECT_TRUE(popup->isPlay);

    // Left alone, the hint's clip ends by itself and hides the fingertip.
    Steps(static_cast<int>(UIPopupTutorial::kHintTime * 60) + 2);
    EXPECT_FALSE(popup->isPlay);
    EXPECT_FALSE(popup->m_objRoot->activeSelf());

    D().tutorial(TUTORIAL_TYPE::TUTORIAL_02);
    Steps(62);
    EXPECT_TRUE(popup->m_animTutorial->IsInState("TUTORIAL_02"));

    D().tutorial(TUTORIAL_TYPE::TUTORIAL_END);
    Steps(62);
    EXPECT_TRUE(popup->m_animTutorial->IsInState("TUTORIAL_END"));
    EXPECT_TRUE(popup->m_objRootText->activeSelf());
    EXPECT_FALSE(popup->m_objRoot->activeSelf());
    EXPECT_EQ(popup->m_textStart->text(),
              TranslateManager::Instance().GetTranslateText("normal042"));
    // A touch does not cut the closing words short.
    Input::SimulatePointerDown({10, 10});
    Step();
    Input::SimulatePointerUp({10, 10});
    EXPECT_TRUE(popup->isPlay);
    EXPECT_TRUE(IsOpen(popup));
    Steps(static_cast<int>(UIPopupTutorial::kEndTime * 60) + 2);
    // Closing also puts the tutorial step back to NONE, so the game no longer counts as being in
    // the tutorial.
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::NONE);
    EXPECT_FALSE(IsOpen(popup));
    // A popup that stayed subscribed would still be called at each later change of step, although
    // it is closed.
    EXPECT_EQ(D().eventChangeTutorial.Count(), 0u) << "left the tutorial event";
}

// Left open without a touch the hint shows its move a few times and then rests, so the
// screen goes still; a touch brings it back three seconds later.
TEST_F(PopupFixture, TutorialHintRestsAfterAFewMovesUntilATouch) {
    D().tutorial(TUTORIAL_TYPE::NONE);
    GamePopups popups;
    popups.OpenPopupTutorial();
    auto* popup = ui->GetOpenPopup<UIPopupTutorial>();
    ASSERT_NE(popup, nullptr);
    D().tutorial(TUTORIAL_TYPE::TUTORIAL_01);
    int plays = 0;
    bool was = false;
    // A full minute of frames without a touch.
    for (int i = 0; i < 60 * 60; ++i) {
        Step();
        // Counts the frames where playing begins, so a hint that runs over many frames counts
        // once.
        if (popup->isPlay && !was) ++plays;
        was = popup->isPlay;
        // The limit is reached within the first half minute. The same check after the loop shows
        // that the second half added no further move.
        if (i == 30 * 60) {
            EXPECT_EQ(plays, UIPopupTutorial::kHintPlays);
        }
    }
    EXPECT_EQ(plays, UIPopupTutorial::kHintPlays);
    EXPECT_FALSE(popup->isPlay);
    EXPECT_FALSE(popup->m_objRoot->activeSelf());
    Input::SimulatePointerDown({10, 10});
    Step();
    Input::SimulatePointerUp({10, 10});
    // The touch starts the waiting time anew. The 5 extra frames cover rounding and the frame in
    // which the clip starts.
    Steps(static_cast<int>(UIPopupTutorial::kRepeatTime * 60) + 5);
    EXPECT_TRUE(popup->isPlay);
}

TEST(UIPopupTutorialHint, RunsFromTheTraysMiddleSlotToTheTargetCells) {
    UIManager::ResetForTests();
    Vector2 from = UIPopupTutorial::HintStart();
    EXPECT_NEAR(from.x, 0, 0.01f);
    EXPECT_LT(from.y, -300) << "below the board";
    // Step 1's cells (2,4) (3,4) (3,3) (4,3) centre on cell (3, 3.5).
    Vector2 to = UIPopupTutorial::HintTarget(TUTORIAL_TYPE::TUTORIAL_01);
    Vector2 c00 = UIPopupTutorial::HintTarget(TUTORIAL_TYPE::TUTORIAL_03);  // (3.5, 3.5)
    EXPECT_NEAR(c00.x - to.x, 0.5f * 78, 0.01f);
    EXPECT_NEAR(c00.y - to.y, 0, 0.01f);
    // The target is the average of the step's cells, here 0.8 of a cell right of step 1 and 0.3
    // below it: 62.4 and -23.4 units.
    Vector2 two = UIPopupTutorial::HintTarget(TUTORIAL_TYPE::TUTORIAL_02);  // (3.8, 3.2)
    EXPECT_NEAR(two.x - to.x, 0.8f * 78, 0.01f);
    EXPECT_NEAR(two.y - to.y, -0.3f * 78, 0.01f);
}

// --- The whole end of a game through the game controller ------------------------------

class EndOfGameFlowTest : public PopupFixture {
  protected:
    void SetUp() override {
        PopupFixture::SetUp();
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        // The controller becomes part of the scene, so Step runs it along with everything else. It
        // is created after the base fixture has loaded that scene.
        game = SceneManager::activeRoot()->AddChild<GameManager>();
        game->SetPopups(&popups);
        G().SetState(GAME_STATE::NEW_GAME);
        game->Init();
        Steps(5);
        // Drops the changes made while the game started, so a test sees just its own.
        states.clear();
    }
    // Steps until the named popup is on top and can be used (bounded).
    PopupBase* WaitFor(std::string_view name, int maxFrames = 400) {
        // Takes one frame at a time until the popup is on top and has finished opening, since its
        // buttons ignore earlier presses. 400 frames are about 6.7 s; after that the test is
        // marked as failed and null is returned, so callers check the result before they use it.
        for (int i = 0; i < maxFrames; ++i) {
            auto* top = dynamic_cast<PopupBaseAnimation*>(ui->GetCurrentOpenPopup());
            if (top && top->name() == name && top->IsOpenComplete()) return top;
            Step();
        }
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }

    // The controller is given a pointer to this. The scene with the controller is cleared in
    // TearDown, before the fixture's members are destroyed.
    GamePopups popups;
    GameManager* game = nullptr;
};

TEST_F(EndOfGameFlowTest, ContinueThenEndAskForAReviewOnceAfterTenMinutes) {
    D().coin(600);
    D().uiCoin(600);
    // One second past ten minutes, the play time after which the review may be asked for.
    Time::realtimeSinceStartup = 601;
    G().SetState(GAME_STATE::CONTINUE);
    auto* cont = static_cast<UIPopupContinue*>(WaitFor("UIPopupContinue"));
    ASSERT_NE(cont, nullptr);
    Click(cont->m_btnCoin);
    Steps(30);
    // After a paid continue the controller moves on from RETRY by itself. The price leaves 600 -
    // 500 = 100 coins.
    EXPECT_EQ(G().state, GAME_STATE::PLAY_SECOND);
    EXPECT_EQ(D().coin(), 100);

    // The next dead end ends the game: review first, then the result.
    G().score = 42;
    G().SetState(GAME_STATE::END);
    auto* review = static_cast<UIpopupReview*>(WaitFor("UIpopupReview"));
    ASSERT_NE(review, nullptr);
    // Stored in the preferences as soon as the review is shown, which is what keeps it from being
    // asked again.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::IS_SHOW_REVIEWPOPUP, 0), 1);
    Click(review->m_btnLater);
    auto* result = static_cast<UIPopupResult*>(
        WaitFor(D().bestScore() == G().score ? "UIPopupNewRecord" : "UIPopupResult"));
    ASSERT_NE(result, nullptr);
    // If the record popup came first, this waits until it gives way by itself. If the result is
    // already up, it returns at once.
    result = static_cast<UIPopupResult*>(WaitFor("UIPopupResult"));
    ASSERT_NE(result, nullptr);
    Click(result->m_btnPlay);
    Steps(30);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    EXPECT_TRUE(ui->openPopups().empty());

    // A second game's end goes straight to the result.
    G().score = 1;
    G().SetState(GAME_STATE::END);
    ASSERT_NE(WaitFor("UIPopupResult"), nullptr);
    // The review popup is still cached from the first game, so it is found here but must not be
    // active.
    EXPECT_EQ(ui->GetCachedPopup<UIpopupReview>()->isEnabled(), false);
}

// --- Constellation book -----------------------------------------------------------------

class BookTest : public PopupFixture {
  protected:
    void SetUp() override {
        PopupFixture::SetUp();
        ConstellationManager::Instance().Init();
        // The tests follow these pointers without looking again. A failed check in SetUp keeps the
        // test body from running.
        ASSERT_NE(D().currentConstellationData, nullptr);
        ASSERT_GE(D().constellationDatas.size(), 3u);
    }
    // The book has two pages which take turns as the visible one: m_mainIndex names the front page
    // and 1 - m_mainIndex the hidden one.
    RectTransform* Page(UIPopupConstellation* book, int which) const {
        return book->m_arrayTransConstellation[static_cast<size_t>(which)];
    }
};

TEST_F(BookTest, ThePictureDrawsEachStarAtItsSizeAndEachLineFromItsStartStar) {
    // The first picture has big and small stars, lines from another star and from itself.
    ConstellationData& c = *D().currentConstellationData;
    ASSERT_GE(c.starDatas.size(), 4u);
    // Lights every second star, so lit and unlit stars and lines appear in the same picture.
    for (size_t i = 0; i < c.starDatas.size(); ++i) c.starDatas[i]->isClear = i % 2 == 1;
    // Started before the book opens, so that messages from filling the first page are caught as
    // well.
    Debug::Capture log;
    auto* book = Open<UIPopupConstellation>();
    const auto& items = book->m_listConstellationStar[static_cast<size_t>(book->m_mainIndex)];
    ASSERT_EQ(items.size(), c.starDatas.size());
    bool sawBig = false, sawSmall = false, sawLongLine = false;
    for (const auto& item : items) {
        ASSERT_TRUE(item.starData && item.starItem && item.lineItem);
        const ConstellationMapStarTableData& t = *item.starData->tableData;
        const bool big = t.IsBig();
        (big ? sawBig : sawSmall) = true;
        // Big stars are 85 by 84 and small ones 42 by 42. The unlit image has to be as wide as the
        // lit one, or a star would change size when it lights up.
        const Vector2 size = Vector2{item.starItem->m_rectStar->rect().width,
                                     item.starItem->m_rectStar->rect().height};
        EXPECT_EQ(size.x, big ? 85.0f : 42.0f) << "star " << t.index;
        EXPECT_EQ(size.y, big ? 84.0f : 42.0f) << "star " << t.index;
        EXPECT_EQ(item.starItem->m_rectDisableStar->rect().width, size.x);
        // Table coordinates are scaled by 11: a star at x = 3 stands at 33.
        const Vector3 at{t.x * 11.0f, t.y * 11.0f, 0};
        EXPECT_NEAR(item.starItem->localPosition().x, at.x, 1e-3f);
        EXPECT_NEAR(item.starItem->localPosition().y, at.y, 1e-3f);

        // The table names the start star by its index value, not by its place in the list, so it
        // has to be searched for. A star that names itself gets a line of length 0.
        const ConstellationMapStarTableData* from = nullptr;
        for (const auto& other : items)
            if (other.starData->tableData->index == t.start) from = other.starData->tableData.get();
        ASSERT_NE(from, nullptr);
        const Vector3 start{from->x * 11.0f, from->y * 11.0f, 0};
        EXPECT_NEAR(item.lineItem->localPosition().x, start.x, 1e-3f) << "line to " << t.index;
        EXPECT_NEAR(item.lineItem->localPosition().y, start.y, 1e-3f) << "line to " << t.index;
        const float length = std::hypot(at.x - start.x, at.y - start.y);
        sawLongLine = sawLongLine || length > 1;
        EXPECT_NEAR(item.lineItem->m_rectTransLine->rect().width, length, 1e-2f);
        // A line without length has no direction, so the angle is checked only for the others.
        if (length > 1) {
            const float angle = item.lineItem->m_rectTransLine->localEulerAngles().z;
            const float rad = angle * 3.14159265f / 180;
            // Walking from the start star along the line's angle for its whole length has to end
            // on this star. From (0, 0), an angle of 90 degrees and a length of 110 lead to (0,
            // 110).
            EXPECT_NEAR(start.x + std::cos(rad) * length, at.x, 0.05f) << "line to " << t.index;
            EXPECT_NEAR(start.y + std::sin(rad) * length, at.y, 0.05f) << "line to " << t.index;
        }
        EXPECT_FLOAT_EQ(item.lineItem->m_imgLine->color.a, item.starData->isClear ? 1.0f : 0.4f)
            << "line to " << t.index;
        EXPECT_EQ(item.starItem->m_imgStar->activeSelf(), item.starData->isClear);
    }
    // Guards the test itself: with other table data the loop could pass without having met a big
    // star, a small star or a real line.
    EXPECT_TRUE(sawBig && sawSmall && sawLongLine) << "the picture no longer shows every case";
    // Turning the page fills the hidden page: its lit stars still twinkle, without complaints.
    Click(book->m_btnNext);
    Steps(240);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("couldn't be started"), std::string::npos) << line;
}

TEST_F(BookTest, LitStarsTwinkleOnAPageFilledWhileHidden) {
    // Lights the stars of every constellation, because the page checked is the one that comes up
    // after the turn.
    for (auto& c : D().constellationDatas)
        for (auto& star : c->starDatas) star->isClear = true;
    auto* book = Open<UIPopupConstellation>();
    Click(book->m_btnNext);
    // Each star may wait up to the longest delay before it twinkles, so the test waits that long
    // and a second more.
    Steps(int(UIConstellationStarItem::kMaxAnimatorDelay * 60) + 60);
    const auto& items = book->m_listConstellationStar[static_cast<size_t>(book->m_mainIndex)];
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) EXPECT_TRUE(item.starItem->m_animComplete->activeSelf());
}

// Each page button's arrow points away from the page, to the side the button sits on, in
// either reading direction (the buttons trade sides right to left, the picture does not flip).
class BookArrowTest : public BookTest, public ::testing::WithParamInterface<bool> {
  protected:
    void TearDown() override {
        // The reading direction is global and would mirror the layout of every later test.
        LayoutDirection::SetRightToLeft(false);
        BookTest::TearDown();
    }
};

TEST_P(BookArrowTest, ArrowsPointOutwards) {
    // Set before the book opens, because its buttons are placed for the direction in force at that
    // time.
    LayoutDirection::SetRightToLeft(GetParam());
    auto* book = Open<UIPopupConstellation>();
    for (Node* arrow : {book->m_imgPrevArrow, book->m_imgNextArrow}) {
        // Both points go through the arrow's own transform, so any mirroring or turning is
        // included. The local point 10 units along x lies towards the tip, and the page number
        // marks the centre.
        const Vector3 at = arrow->TransformPoint({0, 0, 0});
        const Vector3 tip = arrow->TransformPoint({10, 0, 0});
        const Vector3 centre = book->m_textPage->TransformPoint({0, 0, 0});
        // The arrow's tip lies further from the centre than its middle.
        EXPECT_GT(std::abs(tip.x - centre.x), std::abs(at.x - centre.x))
            << (arrow == book->m_imgPrevArrow ? "previous" : "next")
            << (GetParam() ? " right to left" : " left to right");
    }
    const float prevX = book->m_btnPrev->TransformPoint({0, 0, 0}).x;
    const float nextX = book->m_btnNext->TransformPoint({0, 0, 0}).x;
    // Right to left, the previous button is the one on the right, so the comparison has to equal
    // the parameter in both runs.
    EXPECT_EQ(prevX > nextX, GetParam()) << "the buttons follow the reading direction";
}
INSTANTIATE_TEST_SUITE_P(Directions, BookArrowTest, ::testing::Values(false, true));

// A second turn or a close while a page still slides: the page in front ends in place and
// shown, the other hidden, whatever the slide that was cut short was doing.
struct SlideCase {
    const char* name;
    bool reopen;  // close the book mid-slide and open it again, instead of turning back
};
class BookSlideTest : public BookTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(BookSlideTest, ACutShortSlideLeavesTheFrontPageInPlace) {
    auto* book = Open<UIPopupConstellation>();
    Click(book->m_btnNext);
    // 6 frames are 0.1 s, and the next line makes sure that the slide is still under way. Without
    // it the test could pass without cutting anything short.
    Steps(6);
    ASSERT_TRUE(book->isSliding());
    if (GetParam().reopen) {
        ui->ClosePopup(book);
        Steps(30);
        book = Open<UIPopupConstellation>();
    } else {
        Click(book->m_btnPrev);
    }
    // A full second, enough for the turn back or the reopened book to come to rest.
    Steps(60);
    EXPECT_FALSE(book->isSliding());
    RectTransform* front = Page(book, book->m_mainIndex);
    RectTransform* back = Page(book, 1 - book->m_mainIndex);
    EXPECT_TRUE(front->activeSelf());
    EXPECT_FLOAT_EQ(front->localPosition().x, 0);
    EXPECT_FALSE(back->activeSelf());
    // What the page shows has to agree with the player's current constellation, not just its
    // position.
    EXPECT_EQ(book->frontConstellation(), D().currentConstellationData.get());
}
INSTANTIATE_TEST_SUITE_P(Cases, BookSlideTest,
                         ::testing::Values(SlideCase{"TurnBack", false}, SlideCase{"Reopen", true}),
                         [](const auto& c) { return std::string(c.param.name); });

// --- Result: the best value ----------------------------------------------------------------

struct BestCase {
    const char* name;
    int64_t best;
    int64_t score;
};
class ResultBestTest : public PopupFixture, public ::testing::WithParamInterface<BestCase> {};

TEST_P(ResultBestTest, TheBestCountsUpOnlyWhenThisGameSetIt) {
    const BestCase c = GetParam();
    D().bestScore(c.best);
    G().score = c.score;
    // Equal counts as a new best, because the stored best already includes this game.
    const bool isBest = c.score == c.best;
    auto* popup = ui->OpenPopup<UIPopupResult>();
    ASSERT_NE(popup, nullptr);
    // As the language writes it ("4,321" in English).
    const std::string best = TranslateManager::Instance().FormatNumber(c.best);
    std::vector<std::string> seen;
    for (int i = 0; i < 240; ++i) {
        Step();
        // Keeps a text only when it differs from the one before, so the list holds the steps of
        // the display: a single entry means that it did not change in the 240 frames.
        if (seen.empty() || seen.back() != popup->m_textBestValue->text())
            seen.push_back(popup->m_textBestValue->text());
    }
    EXPECT_EQ(seen.back(), best);
    if (isBest) {
        // Empty, then rising values below the best, ending on it.
        EXPECT_EQ(seen.front(), "");
        // The empty text, at least two values on the way and the final one. A best that jumped
        // from empty to its end would give just two entries.
        EXPECT_GT(seen.size(), 3u);
    } else {
        EXPECT_EQ(seen.size(), 1u) << "an old best is shown as it is, from the start";
    }
}
// JustShort misses the best by one point, 4320 against 4321, and has to be shown like any other
// old best.
INSTANTIATE_TEST_SUITE_P(Cases, ResultBestTest,
                         ::testing::Values(BestCase{"NewBest", 4321, 4321},
                                           BestCase{"OldBest", 4321, 1200},
                                           BestCase{"JustShort", 4321, 4320}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
