// The HUD: score and best score counting up in half a second and always ending on the exact
// value, a change mid-count carrying on from what is shown, the coin count with its icon,
// the labels' placement, and buttons that stay silent during the tutorial.
#include <gtest/gtest.h>

#include "tests/HeadlessAppFixture.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "board/HudText.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationManager.h"
#include "core/CoreLink.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "ui/GamePopups.h"
#include "ui/UIManager.h"
#include "util/CustomTextMesh.h"

namespace {

// At this step a half-second count takes 30 frames, which is where the bounds of 29 to 32 frames
// below come from.
constexpr float kDt = 1.0f / 60;
using SFX = CoreLink::SFX_TYPE;

// Puts the HUD under the persistent root and steps frames by hand, so a test decides exactly how
// much time has passed before it reads the shown values.
class HudFixture : public HeadlessAppFixture {
  protected:
    void SetUp() override {
        HeadlessAppFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built app.
        if (HasFatalFailure()) return;
        Frames();
        hud = SceneManager::persistentRoot()->AddChild<UIIngame>();
        // The first enabling counts from 0 to the score there is (none yet).
        Settle();
    }
    void TearDown() override {
        // The provider is set for the whole process and would otherwise carry over into the next
        // test.
        HudText::SetProvider(nullptr);
        HeadlessAppFixture::TearDown();
    }
    // A frame has a fixed order: the clock advances, nodes update, routines step, late updates
    // run, and destroyed nodes are dealt with last, when the walks over the tree are done.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(kDt);
            SceneManager::ForEachRoot([](Node* r) { r->UpdateTree(); });
            RoutineScheduler::Tick();
            SceneManager::ForEachRoot([](Node* r) { r->LateUpdateTree(); });
            Node::ProcessDestroyed();
        }
    }
    // Steps until both counts are over; answers the frames it took.
    int Settle(int limit = 600) {
        int n = 0;
        while ((hud->isCountingScore() || hud->isCountingBest()) && n < limit) {
            Frames();
            ++n;
        }
        return n;
    }
    // Press and release happen at the same screen point before one frame is stepped, so that
    // single frame gets the whole click.
    void Click(Collider2D* button) {
        Vector3 screen = Camera::main()->WorldToScreenPoint(button->position());
        Input::SimulatePointerDown(screen.xy());
        Input::SimulatePointerUp(screen.xy());
        Frames();
    }
    static IngameData& G() { return DataManager::ingame(); }
    static Data& D() { return DataManager::data(); }
    std::string ScoreText() const { return hud->m_textScoreValue->text(); }

    UIIngame* hud = nullptr;
};

// ---- counting ----

TEST_F(HudFixture, ScoreCountsFromZeroToTwentyEightInHalfASecondEndingOnIt) {
    ASSERT_EQ(ScoreText(), "0");
    G().AddScore(28);
    // Taken before any frame is stepped. Adding the score already runs the count's first step, so
    // this entry should be 1 (28 / 30 rounded), not 0.
    std::vector<int64_t> shown{hud->m_score};
    int frames = 0;
    while (hud->isCountingScore() && frames < 120) {
        Frames();
        ++frames;
        shown.push_back(hud->m_score);
    }
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    // Frame k shows the nearest integer to 28 * k / 30 (never an exact half here).
    for (size_t k = 0; k + 1 < shown.size() && k < 29; ++k)
        EXPECT_EQ(shown[k], std::lround(28.0 * (double)(k + 1) / 30.0)) << k;
    EXPECT_EQ(shown.back(), 28);
    EXPECT_EQ(ScoreText(), "28");
}

TEST_F(HudFixture, ASecondChangeMidCountCarriesOnFromTheShownValue) {
    G().AddScore(300);
    // With the first step taken at once, ten frames make 11 of 30 steps, so about 110 is shown.
    Frames(10);
    const int64_t shown = hud->m_score;
    ASSERT_GT(shown, 50);
    ASSERT_LT(shown, 250);
    G().AddScore(300);  // now 600; the new count's first step comes at once
    // One frame covers kDt / 0.5 = 2 * kDt of the count. From 110 that gives 110 + 490 / 30, shown
    // as 126.
    EXPECT_EQ(hud->m_score, UIIngame::CountValue((float)shown, 600.0f, 2 * kDt));
    int frames = Settle();
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 32);
    EXPECT_EQ(ScoreText(), "600");
}

TEST_F(HudFixture, VeryLargeScoresEndOnTheExactValue) {
    const int64_t big = (int64_t{1} << 62) + 12345;  // beyond what a float holds exactly
    // Floats near 2^62 lie 2^39 apart, so the 12345 is lost in the interpolation. Ending on the
    // exact text needs the integer score itself.
    G().AddScore(big);
    Frames(15);
    EXPECT_GT(hud->m_score, 0);
    Settle();
    EXPECT_EQ(hud->m_score, big);
    EXPECT_EQ(ScoreText(), "4,611,686,018,427,400,249");

    // The largest score there is: the float end point lies past the 64-bit range.
    G().AddScore(std::numeric_limits<int64_t>::max());
    Frames(20);
    Settle();
    // The score was already above 2^62, so adding the maximum has to stop at the 64-bit limit
    // instead of wrapping round to a negative number.
    EXPECT_EQ(ScoreText(), "9,223,372,036,854,775,807");
}

struct CountCase {
    float from, to, t;
    int64_t expected;
};

TEST(HudCountValue, NearestIntegerWithHalvesToEvenWithinRange) {
    const CountCase cases[] = {
        {0, 5, 0.5f, 2},      // 2.5
        {0, 7, 0.5f, 4},      // 3.5
        {0, 3, 0.5f, 2},      // 1.5
        {0, 1, 0.5f, 0},      // 0.5
        {0, 28, 0.25f, 7},    // 7.0
        {10, 20, 2.0f, 20},   // t past the end
        {100, 40, 0.5f, 70},  // counting down
        {0, 9.3e18f, 1.0f, std::numeric_limits<int64_t>::max()},
        {0, -9.3e18f, 1.0f, std::numeric_limits<int64_t>::min()},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(UIIngame::CountValue(c.from, c.to, c.t), c.expected)
            << c.from << " -> " << c.to << " at " << c.t;
}

TEST_F(HudFixture, BestScoreCountsToItsValueBesideItsLabel) {
    D().bestScore(500);
    EXPECT_TRUE(hud->isCountingBest());
    Settle();
    EXPECT_EQ(hud->m_best, 500);
    EXPECT_EQ(hud->m_textBestValue->text(), "500");
    TextMesh* label = hud->m_textBest->textMesh();
    EXPECT_EQ(label->text(), "BEST");
    EXPECT_NEAR(hud->m_textBestValue->textMesh()->localPosition().x,
                label->localPosition().x + hud->m_textBest->GetWidth() + 0.1f, 1e-5f);
}

TEST_F(HudFixture, ScoreLabelStaysJustLeftOfTheGrowingNumber) {
    float before = hud->m_textScore->textMesh()->localPosition().x;
    G().AddScore(98765);
    Settle();
    EXPECT_EQ(hud->m_textScore->textMesh()->text(), "SCORE");
    float x = hud->m_textScore->textMesh()->localPosition().x;
    EXPECT_NEAR(x, -(hud->m_textScoreValue->GetWidth() + 0.1f), 1e-5f);
    // 98,765 is wider than 0, so the label moves further into negative x.
    EXPECT_LT(x, before);
}

TEST_F(HudFixture, LabelsComeFromTheTranslationWhenOneIsPluggedIn) {
    HudText::SetProvider([](std::string_view key) {
        return key == "normal003" ? std::string("MEILLEUR") : std::string("POINTS");
    });
    // Switching the HUD off and on makes it read its labels again; the set-up had already filled
    // them without a provider.
    hud->SetActive(false);
    hud->SetActive(true);
    EXPECT_EQ(hud->m_textBest->text(), "MEILLEUR");
    EXPECT_EQ(hud->m_textScore->text(), "POINTS");
    HudText::SetProvider(nullptr);
    EXPECT_EQ(HudText::GetTranslateText("normal004"), "SCORE");
}

// ---- coins ----

TEST_F(HudFixture, ShowsTheDisplayedCoinsWithTheIconJustLeftOfThem) {
    // Two different amounts show which one the HUD follows: uiCoin, not coin.
    D().coin(9999);
    D().uiCoin(1234);
    EXPECT_EQ(hud->m_textCoin->text(), "1,234");
    Vector3 icon = hud->m_transCoinIcon->localPosition();
    // The icon sits half the text's width plus 0.03 left of the origin, so it moves outwards as
    // the amount gets longer.
    EXPECT_NEAR(icon.x, -(hud->m_textCoin->GetWidth() * 0.5f + 0.03f), 1e-5f);
    EXPECT_EQ(icon.y, 0);
    EXPECT_EQ(icon.z, -10);
    // Gone from the screen, it follows nothing; back, it shows the count of that moment.
    hud->SetActive(false);
    D().uiCoin(7);
    EXPECT_EQ(hud->m_textCoin->text(), "1,234");
    hud->SetActive(true);
    EXPECT_EQ(hud->m_textCoin->text(), "7");
}

// ---- buttons ----

struct ButtonCase {
    const char* popup;
    // A pointer to member lets the table name a button before any HUD exists; the test applies it
    // to its own hud.
    Collider2D* UIIngame::*button;
};

class HudButtonTest : public HudFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(HudButtonTest, SilentAndInertDuringTheTutorialThenOpensItsPopup) {
    RegisterGamePopups();
    Collider2D* button = hud->*GetParam().button;
    for (TUTORIAL_TYPE step :
         {TUTORIAL_TYPE::TUTORIAL_01, TUTORIAL_TYPE::TUTORIAL_03, TUTORIAL_TYPE::TUTORIAL_END}) {
        // TUTORIAL_END still counts as tutorial here; the buttons wake up at NONE.
        D().tutorial(step);
        Click(button);
        EXPECT_TRUE(CoreLink::PlayedSounds().empty());
        EXPECT_TRUE(!UIManager::instance || UIManager::instance->openPopups().empty());
    }
    D().tutorial(TUTORIAL_TYPE::NONE);
    Click(button);
    // Four clicks have been made by now, so a list of exactly one sound also proves that the
    // tutorial clicks added none.
    ASSERT_EQ(CoreLink::PlayedSounds(), (std::vector<SFX>{SFX::BUTTON}));
    PopupBase* open = UIManager::Instance()->GetCurrentOpenPopup();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name(), GetParam().popup);
    // The same popup again after it was closed, not a second copy.
    UIManager::Instance()->ClosePopup(open);
    // Taken after closing, when the popup is still cached. The next click has to reuse that entry,
    // so the size must not grow.
    size_t loaded = UIManager::Instance()->cachedPopups().size();
    Click(button);
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), open);
    EXPECT_EQ(UIManager::Instance()->cachedPopups().size(), loaded);
}

INSTANTIATE_TEST_SUITE_P(Buttons, HudButtonTest,
                         ::testing::Values(ButtonCase{"UIPopupConstellation",
                                                      &UIIngame::m_btnConstellation},
                                           ButtonCase{"UIPopupPause", &UIIngame::m_btnPuase},
                                           ButtonCase{"UIPopupShop", &UIIngame::m_btnShop}));

}  // namespace
