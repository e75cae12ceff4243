// The placement effects: where announcements stand, which lettering they show, the pop-up's
// rise and fade, coins raising the displayed count as each lands, stars reporting their
// landings, and flights cut short by the scene going away.
#include <gtest/gtest.h>

#include "tests/HeadlessAppFixture.h"

#include <memory>
#include <vector>

#include "board/EffectManager.h"
#include "board/EffectTemplates.h"
#include "board/GameCoinEffect.h"
#include "board/GameExclamationEffect.h"
#include "board/GamePerfectEffect.h"
#include "board/GameScore.h"
#include "board/GameStarEffect.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarData.h"
#include "core/CoreLink.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Debug.h"
#include "engine/DrawList.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "ui/UIManager.h"
#include "util/EasingCurve.h"
#include "util/PoolingManager.h"

namespace {

// The frame counts in the tests rest on this step: 18 frames are 0.3 s, 72 are 1.2 s and 120 are 2
// s.
constexpr float kDt = 1.0f / 60;
using SFX = CoreLink::SFX_TYPE;
using COIN_TYPE = TileData::COIN_TYPE;

// Fills in the bounds and nothing else; the tile list stays as BlockData creates it, so this is no
// block to put on a board.
BlockData Block(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    BlockData b;
    b.minX = minX;
    b.maxX = maxX;
    b.minY = minY;
    b.maxY = maxY;
    return b;
}

// Where a rising effect placed at start stands right after its Show call: the rise has
// already taken its first step.
Vector3 FirstStep(Vector3 start) {
    // One step of the 18 that make 0.3 s. Eased out, 1 - (17/18)^3 is about 0.158, so the effect
    // already stands about 0.246 above its start.
    float k =
        Util::EasingCurve::GetValue(0, 1, 1.0f / 18, Util::EasingCurve::EASING_TYPE::easeOutCubic);
    return start + Vector3{0, 1.56f * k, 0};
}

// Height and column allow for float rounding, while z must match exactly because the rise adds 0
// to it.
void ExpectAt(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_EQ(actual.z, expected.z);
}

// Sets up an effect manager with a coin target and runs frames by hand, so a test can stop at an
// exact step of an animation and look at it.
class EffectFixture : public HeadlessAppFixture {
  protected:
    void SetUp() override {
        HeadlessAppFixture::SetUp();
        if (HasFatalFailure()) return;
        // A fixed seed makes the random coin curves the same on every run.
        Random::InitState(7);
        RegisterEffectTemplates();

        root = SceneManager::persistentRoot()->AddChild<Node>("TestRoot");
        effects = root->AddChild<EffectManager>();
        // The manager stands away from the origin, so local and world positions differ and a
        // mix-up between them shows up in the position checks.
        effects->SetLocalPosition({-2.73f, -2.03f, 0});
        target = root->AddChild<Node>("CoinTarget");
        target->SetPosition({2.0f, 5.95f, 0});
        effects->m_transTargetCoin = NodeRef(target);
        // Effects start inside a running frame, as they do in play.
        Frames();
    }
    // Time moves first, so updates and routines of a frame see the new time. Destroyed nodes are
    // removed last, after the tree walks and routines that might still touch them.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(kDt);
            SceneManager::ForEachRoot([](Node* r) { r->UpdateTree(); });
            RoutineScheduler::Tick();
            SceneManager::ForEachRoot([](Node* r) { r->LateUpdateTree(); });
            Node::ProcessDestroyed();
        }
    }
    // Looks at direct children only and ignores whether they are active. An effect drops out by
    // leaving its parent, which is how the tests notice its return to the pool. The result keeps
    // child order, and several tests read it as the order of showing.
    template <typename T>
    std::vector<T*> Shown(Node* parent) const {
        std::vector<T*> out;
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (auto* t = dynamic_cast<T*>(parent->GetChild(i))) out.push_back(t);
        return out;
    }
    // Gives null for none and also for two or more, so a non-null result proves that there is
    // exactly one.
    template <typename T>
    T* One(Node* parent) const {
        auto v = Shown<T>(parent);
        return v.size() == 1 ? v[0] : nullptr;
    }
    static Data& D() { return DataManager::data(); }

    Node* root = nullptr;
    EffectManager* effects = nullptr;
    Node* target = nullptr;
};

// ---- placement of announcements ----

struct ScorePositionCase {
    // The cell where the block is put; the bounds on the next line are relative to it.
    int32_t x, y;
    int32_t minX, maxX, maxY;
    int32_t column;  // expected
};

class ScorePositionTest : public ::testing::TestWithParam<ScorePositionCase> {};

TEST_P(ScorePositionTest, MiddleColumnKeptOffTheSides) {
    const ScorePositionCase& c = GetParam();
    // The middle of the bounds is rounded up, added to the cell and kept within columns 2 to 5.
    // For cell 6 with bounds 0 to 1 that is 6 + 1 = 7, limited to 5. The height is that of the
    // block's top row, here (3 + 1) * 0.78 = 3.12.
    Vector3 p = EffectManager::GetScorePosition(c.x, c.y, Block(c.minX, c.maxX, 0, c.maxY));
    EXPECT_FLOAT_EQ(p.x, c.column * 0.78f);
    EXPECT_FLOAT_EQ(p.y, (c.y + c.maxY) * 0.78f);
    EXPECT_EQ(p.z, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ScorePositionTest,
    ::testing::Values(ScorePositionCase{0, 0, 0, 1, 0, 2},  // columns 0-1 -> 2
                      ScorePositionCase{6, 3, 0, 1, 1, 5},  // columns 6-7 -> 5
                      ScorePositionCase{0, 5, 0, 0, 0, 2},  // a single tile in the corner
                      ScorePositionCase{7, 7, 0, 0, 0, 5},
                      ScorePositionCase{2, 1, 0, 2, 2, 3},   // middle of three
                      ScorePositionCase{1, 0, 0, 3, 0, 3},   // 1.5 rounds up
                      ScorePositionCase{3, 2, -1, 1, 1, 3},  // centred shape
                      ScorePositionCase{4, 0, -2, -1, 0, 3}  // -1.5 rounds up to -1
                      ));

// ---- announcements ----

TEST_F(EffectFixture, LineCountPicksItsLetteringAndSevenLinesShowTheFiveOrMoreOne) {
    const BlockData block = Block(0, 1, 0, 1);
    // Indexed by the number of lines: 0 shares the lettering of one line, and 6 and 7 share that
    // of five.
    const char* expected[] = {"exclamation_line_1", "exclamation_line_1", "exclamation_line_2",
                              "exclamation_line_3", "exclamation_line_4", "exclamation_line_5",
                              "exclamation_line_5", "exclamation_line_5"};
    for (int32_t lines = 0; lines <= 7; ++lines) {
        effects->ShowExclamationEffect(3, 2, block, lines, EXCLAMATION_TYPE::REMOVE_LINE);
        auto shown = Shown<GameExclamationEffect>(effects);
        ASSERT_FALSE(shown.empty());
        // No frame runs inside the loop, so the earlier announcements are still there and the
        // newest is the last child.
        GameExclamationEffect* e = shown.back();
        EXPECT_EQ(e->m_spriteRenderEffect->sprite, SpriteLibrary::Get(expected[lines])) << lines;
        EXPECT_FALSE(e->m_textMeshRenderer->activeSelf());
        // The call named row 2 but the expected place is computed from row 3: this kind of
        // announcement starts one tile above the cell it is given.
        ExpectAt(e->localPosition(), FirstStep(EffectManager::GetScorePosition(3, 3, block)));
    }
    // Equal sprites would prove little if the lettering had no picture, so one of them is checked
    // for a loaded texture.
    ASSERT_NE(SpriteLibrary::Get("exclamation_line_5")->texture, nullptr);
}

TEST_F(EffectFixture, OnlyTheFourAnnouncedKindsShowAnything) {
    const BlockData block = Block(0, 0, 0, 0);
    // The last entry joins two kinds that do show something alone. The kind is therefore matched
    // as a whole, not bit by bit.
    for (EXCLAMATION_TYPE t : {EXCLAMATION_TYPE::NONE, EXCLAMATION_TYPE::GAP,
                               EXCLAMATION_TYPE::REMOVE_LINE | EXCLAMATION_TYPE::COMBO})
        effects->ShowExclamationEffect(4, 4, block, 2, t);
    EXPECT_TRUE(Shown<GameExclamationEffect>(effects).empty());
    EXPECT_TRUE(Shown<GamePerfectEffect>(effects).empty());

    effects->ShowExclamationEffect(4, 4, block, 0, EXCLAMATION_TYPE::EDGE);
    ASSERT_NE(One<GameExclamationEffect>(effects), nullptr);
    EXPECT_EQ(One<GameExclamationEffect>(effects)->m_spriteRenderEffect->sprite,
              SpriteLibrary::Get("exclamation_edge"));

    effects->ShowExclamationEffect(4, 4, block, 0, EXCLAMATION_TYPE::PERFECT);
    GamePerfectEffect* perfect = One<GamePerfectEffect>(effects);
    ASSERT_NE(perfect, nullptr);
    // The cell passed in plays no part here: this announcement has one fixed place.
    EXPECT_EQ(perfect->localPosition(), EffectManager::kPerfectPosition);
}

TEST_F(EffectFixture, ComboNumberAndLetteringSitSideBySideFiveHundredthsApart) {
    effects->ShowCombo(2, 2, Block(0, 1, 0, 0), 12);
    GameExclamationEffect* e = One<GameExclamationEffect>(effects);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_textMesh->text(), "12");
    EXPECT_TRUE(e->m_textMeshRenderer->activeSelf());
    EXPECT_EQ(e->m_spriteRenderEffect->sprite, SpriteLibrary::Get("exclamation_combo"));
    // Both parts are positioned by their centres, so the edges are half a width away. A number 0.6
    // wide beside the 2.36 sprite takes 3.01 with the gap: the number's centre is at -1.205, the
    // sprite's at 0.325, and the edges meet at -0.905 and -0.855.
    float numberWidth = e->m_textMesh->GetWidth();
    float spriteWidth = SpriteLibrary::Get("exclamation_combo")->worldSize().x;
    // A text without width could still satisfy the gap check, so the measurement is checked first.
    ASSERT_GT(numberWidth, 0.1f);
    ASSERT_NEAR(spriteWidth, 2.36f, 0.01f);
    float numberRight = e->m_textMesh->localPosition().x + numberWidth * 0.5f;
    float spriteLeft = e->m_spriteRenderEffect->localPosition().x - spriteWidth * 0.5f;
    EXPECT_NEAR(spriteLeft - numberRight, 0.05f, 1e-4f);
    // Same distance from the centre on both sides.
    EXPECT_NEAR(e->m_textMesh->localPosition().x - numberWidth * 0.5f,
                -(e->m_spriteRenderEffect->localPosition().x + spriteWidth * 0.5f), 1e-4f);

    // Back from the pool as a line announcement: nothing of the combo is left.
    Frames(200);
    // 200 frames are over 3.3 s, well past the 2.3 s that an announcement lasts.
    ASSERT_TRUE(Shown<GameExclamationEffect>(effects).empty());
    effects->ShowExclamationEffect(2, 2, Block(0, 1, 0, 0), 1, EXCLAMATION_TYPE::REMOVE_LINE);
    GameExclamationEffect* again = One<GameExclamationEffect>(effects);
    // Getting the same object back is what gives the next checks their meaning: the combo had
    // moved its sprite sideways and the fade had left it transparent.
    ASSERT_EQ(again, e);
    EXPECT_FALSE(e->m_textMeshRenderer->activeSelf());
    EXPECT_EQ(e->m_spriteRenderEffect->localPosition(), Vector3::zero());
    EXPECT_EQ(e->m_spriteRenderEffect->color, Color::white());
}

// ---- score pop-up and announcement timings ----

TEST_F(EffectFixture, ScorePopUpRisesTwoTilesInAThirdOfASecondThenFadesInOnePointTwo) {
    const BlockData block = Block(0, 1, 0, 1);
    const Vector3 start = EffectManager::GetScorePosition(3, 2, block);
    effects->ShowScore(3, 2, block, 28);
    GameScore* s = One<GameScore>(effects);
    ASSERT_NE(s, nullptr);
    ExpectAt(s->localPosition(), FirstStep(start));
    EXPECT_EQ(s->m_textScore->text(), "+28");
    EXPECT_EQ(s->m_textScore->color, Color::white());

    // Halfway through the rise (10 of 18 steps), eased out.
    Frames(9);
    // The Show call took step 1 and nine frames make it 10. The eased value is 1 - (8/18)^3, about
    // 0.912, which puts the pop-up about 1.42 above its start.
    float k =
        Util::EasingCurve::GetValue(0, 1, 10.0f / 18, Util::EasingCurve::EASING_TYPE::easeOutCubic);
    EXPECT_NEAR(s->localPosition().y, start.y + 1.56f * k, 1e-3f);
    EXPECT_FLOAT_EQ(s->m_textScore->color.a, 1.0f);
    // 0.3 s: at the top, the fade starts.
    Frames(9);
    // Nineteen steps have run by now: the 18th reached the top and the 19th was the first of the
    // fade, so the height is final while the alpha has just dropped below 1.
    EXPECT_NEAR(s->localPosition().y, start.y + 1.56f, 1e-5f);
    EXPECT_NEAR(s->localPosition().x, start.x, 1e-6f);
    EXPECT_LT(s->m_textScore->color.a, 1.0f);
    // Halfway through the fade: 1 - easeOutCubic(0.5) = 0.125.
    Frames(35);
    // This is step 36 of the fade's 72.
    EXPECT_NEAR(s->m_textScore->color.a, 0.125f, 0.02f);
    // Still shown just before 1.5 s, back in the pool just after.
    Frames(34);
    // Step 70 of 72: the text is almost invisible, but the view has not gone back to the pool yet.
    EXPECT_EQ(One<GameScore>(effects), s);
    EXPECT_LT(s->m_textScore->color.a, 0.01f);
    Frames(4);
    EXPECT_EQ(One<GameScore>(effects), nullptr);
    // A single free view shows that the pop-up was returned once and that no second one was made.
    EXPECT_EQ(PoolingManager::Instance()->CountFree<GameScore>(), 1u);

    // The next pop-up is the same view, shown afresh.
    effects->ShowScore(0, 0, Block(0, 0, 0, 0), 7);
    EXPECT_EQ(One<GameScore>(effects), s);
    EXPECT_EQ(s->m_textScore->text(), "+7");
    EXPECT_EQ(s->m_textScore->color, Color::white());
    ExpectAt(s->localPosition(),
             FirstStep(EffectManager::GetScorePosition(0, 0, Block(0, 0, 0, 0))));
}

TEST_F(EffectFixture, AnnouncementsFadeForTwoSecondsAfterTheRise) {
    effects->ShowExclamationEffect(1, 1, Block(0, 0, 0, 0), 0, EXCLAMATION_TYPE::EDGE);
    GameExclamationEffect* e = One<GameExclamationEffect>(effects);
    ASSERT_NE(e, nullptr);
    // Row 2 is used for a call that names row 1, since the announcement starts one tile higher.
    // The start height is 2 * 0.78 = 1.56.
    const float startY = EffectManager::GetScorePosition(1, 2, Block(0, 0, 0, 0)).y;
    Frames(18);
    EXPECT_NEAR(e->localPosition().y, startY + 1.56f, 1e-5f);
    Frames(60);  // 1.3 s: the fade's first second
    // 79 steps have run, counting the one in the Show call. Without the 18 of the rise, that is
    // step 61 of the fade's 120, and the alpha should be (59/120)^3, about 0.12.
    float k = Util::EasingCurve::GetValue(0, 1, 61.0f / 120,
                                          Util::EasingCurve::EASING_TYPE::easeOutCubic);
    EXPECT_NEAR(e->m_spriteRenderEffect->color.a, 1 - k, 0.01f);
    // Brings the fade to step 119 of 120, the last moment at which the announcement must still be
    // there.
    Frames(58);  // 2.27 s
    EXPECT_EQ(One<GameExclamationEffect>(effects), e);
    Frames(4);  // 2.33 s
    EXPECT_EQ(One<GameExclamationEffect>(effects), nullptr);
}

TEST_F(EffectFixture, PerfectBurstStartsItsParticlesApartAndReturnsToThePool) {
    effects->ShowPerfect();
    GamePerfectEffect* p = One<GamePerfectEffect>(effects);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_arrayParticles.size(), 3u);
    for (Node* n : p->m_arrayParticles) EXPECT_FALSE(n->activeSelf());
    // Holds the frame at which each particle was first seen active; -1 means not yet.
    std::vector<int> switchedOnAt(3, -1);
    // The limit of 200 frames makes an effect that never ends fail the check below the loop
    // instead of hanging the test.
    for (int f = 1; f <= 200 && One<GamePerfectEffect>(effects); ++f) {
        Frames();
        for (size_t i = 0; i < 3; ++i)
            if (switchedOnAt[i] < 0 && p->m_arrayParticles[i]->activeSelf()) switchedOnAt[i] = f;
    }
    EXPECT_EQ(One<GamePerfectEffect>(effects), nullptr);
    ASSERT_GT(switchedOnAt[0], 0);
    // Twelve frames are 0.2 s between one particle and the next, with one frame allowed for
    // rounding.
    EXPECT_NEAR(switchedOnAt[1] - switchedOnAt[0], 12, 1);
    EXPECT_NEAR(switchedOnAt[2] - switchedOnAt[1], 12, 1);

    // Taken again, it starts dark and plays once more.
    effects->ShowPerfect();
    ASSERT_EQ(One<GamePerfectEffect>(effects), p);
    for (Node* n : p->m_arrayParticles) EXPECT_FALSE(n->activeSelf());
    Frames(30);
    EXPECT_TRUE(p->m_arrayParticles[0]->activeSelf());
}

// ---- coins ----

TEST_F(EffectFixture, TwoCoinsRaiseTheDisplayedCountByTheirValuesAsEachLands) {
    // The balance was raised when the lines cleared; the display follows the coins.
    D().coin(14);
    // The display starts 4 behind the balance, which is just what the two coins carry: 10 + 3 + 1
    // = 14.
    D().uiCoin(10);
    TileData near(6, 7), far(0, 0);
    near.coinType = COIN_TYPE::THREE;
    far.coinType = COIN_TYPE::ONE;
    // The far coin comes first in the list, so the order of landing has to follow from the
    // distance and not from the list.
    std::vector<TileData*> tiles{&far, &near};
    std::vector<int32_t> seen;
    D().eventChangeUICoin.Add([&] { seen.push_back(D().uiCoin()); });

    effects->ShowCoinEffect(tiles);
    // The cells are emptied right after; the coins keep their values.
    near.Clear();
    // Both cells are wiped while the coins are in the air. A flight that read its value from the
    // cell on landing would add the wrong amount.
    far.Clear();
    auto coins = Shown<GameCoinEffect>(effects->m_transRootCoin);
    ASSERT_EQ(coins.size(), 2u);
    // One frame along their curves from their cells (ten units a second).
    EXPECT_LT(Vector3::Distance(coins[0]->localPosition(), {0, 0, 0}), 0.2f);
    EXPECT_LT(Vector3::Distance(coins[1]->localPosition(), {6 * 0.78f, 7 * 0.78f, 0}), 0.2f);
    EXPECT_EQ(coins[1]->m_spriteRendererCoin->sprite, SpriteLibrary::Get("coin_three"));
    EXPECT_EQ(D().uiCoin(), 10);

    // Coins move in the local frame of their root, so the icon's world position is converted
    // before distances are taken.
    const Vector3 goal = effects->m_transRootCoin->InverseTransformPoint(target->position());
    // The flight time comes from the straight distance at ten units a second, although the path is
    // curved. A distance of 4.9 takes 0.49 s, or 29.4 frames, rounded up to 30.
    auto flightFrames = [&](Vector3 from) {
        return (int)std::ceil(((from.xy() - goal.xy()).Length() / 10) / kDt);
    };
    const int nearFrames = flightFrames({6 * 0.78f, 7 * 0.78f, 0});
    const int farFrames = flightFrames({0, 0, 0});
    // The two landings must be far enough apart for the near coin's checks to end before the far
    // coin arrives.
    ASSERT_LT(nearFrames + 2, farFrames);

    // Nothing may land one frame before the computed time, and the coin must have landed one frame
    // after it. That leaves room for rounding on both sides.
    Frames(nearFrames - 1);
    EXPECT_TRUE(seen.empty());
    Frames(2);
    // The three-coin lands first and lifts the display from 10 to 13; the single coin then makes
    // it 14.
    ASSERT_EQ(seen, (std::vector<int32_t>{13}));
    EXPECT_EQ(Played(SFX::GET_COIN), 1u);
    Frames(farFrames - nearFrames);
    ASSERT_EQ(seen, (std::vector<int32_t>{13, 14}));
    EXPECT_EQ(Played(SFX::GET_COIN), 2u);
    EXPECT_EQ(D().coin(), 14);
    EXPECT_TRUE(Shown<GameCoinEffect>(effects->m_transRootCoin).empty());
    EXPECT_EQ(PoolingManager::Instance()->CountFree<GameCoinEffect>(), 2u);
}

TEST_F(EffectFixture, ACoinFliesItsCurveToTheIconShrinkingToSevenTenths) {
    TileData cell(3, 1);
    cell.coinType = COIN_TYPE::ONE;
    effects->SendCoin(cell);
    GameCoinEffect* coin = One<GameCoinEffect>(effects->m_transRootCoin);
    ASSERT_NE(coin, nullptr);
    const Vector3 goal = effects->m_transRootCoin->InverseTransformPoint(target->position());
    const Vector3 start{3 * 0.78f, 0.78f, 0};
    float lastY = start.y;
    Vector3 lastPos = start, lastScale{1, 1, 1};
    // The coin has landed once it leaves its root. Position and scale are read before each step,
    // so after the loop they hold the last values seen in flight.
    for (int f = 0; f < 200 && coin->parent() == effects->m_transRootCoin; ++f) {
        lastPos = coin->localPosition();
        lastScale = coin->localScale();
        // Rising all the way: the control point lies between the two heights.
        EXPECT_GE(lastPos.y, lastY - 1e-4f);
        lastY = lastPos.y;
        Frames();
    }
    EXPECT_NE(coin->parent(), effects->m_transRootCoin);
    // The last position seen already is the goal, so the coin is shown on the icon before it
    // disappears.
    EXPECT_NEAR(lastPos.x, goal.x, 1e-3f);
    EXPECT_NEAR(lastPos.y, goal.y, 1e-3f);
    EXPECT_NEAR(lastScale.x, 0.7f, 0.02f);
    EXPECT_EQ(D().uiCoin(), 1);
}

TEST_F(EffectFixture, CoinControlPointLiesBetweenStartAndTargetInTheMiddleThirdOfTheRise) {
    const Vector3 from{1, 0, 0}, to{5, 9, 0};
    // Both halves of the width have to turn up in 200 draws, so a control point fixed in one place
    // would fail.
    bool nearHalf = false, farHalf = false;
    for (int i = 0; i < 200; ++i) {
        Vector3 c = EffectManager::GetBezierPosition(from, to);
        EXPECT_GE(c.x, 1.0f);
        EXPECT_LE(c.x, 5.0f);
        // The rise goes from 0 to 9, so its middle third is 3 to 6. The slack is for float
        // rounding.
        EXPECT_GE(c.y, 3.0f - 1e-4f);
        EXPECT_LE(c.y, 6.0f + 1e-4f);
        EXPECT_EQ(c.z, 0);
        (c.x <= 3 ? nearHalf : farHalf) = true;
    }
    EXPECT_TRUE(nearHalf && farHalf);
}

TEST_F(EffectFixture, CoinsCutShortByTheSceneStillReachTheDisplayedCount) {
    D().uiCoin(5);
    TileData a(1, 1), b(2, 2);
    a.coinType = COIN_TYPE::THREE;
    b.coinType = COIN_TYPE::ONE;
    std::vector<TileData*> tiles{&a, &b};
    effects->ShowCoinEffect(tiles);
    Frames(5);
    root->SetActive(false);
    // The coins pay out inside the SetActive call, with no further frame: 5 + 3 + 1 = 9. They do
    // so without the landing sound.
    EXPECT_EQ(D().uiCoin(), 9);
    EXPECT_EQ(Played(SFX::GET_COIN), 0u);
    // Coins sent while the board is off screen count at once.
    effects->SendCoin(a);
    EXPECT_EQ(D().uiCoin(), 12);
    root->SetActive(true);
    Frames(120);
    // Two more seconds with the board back on screen must add nothing, which shows that the cut
    // flights were not paid twice.
    EXPECT_EQ(D().uiCoin(), 12);
}

TEST_F(EffectFixture, DisplayedCoinsStopAtTheTopOfTheirRange) {
    TileData a(1, 1), b(2, 2);
    a.coinType = COIN_TYPE::THREE;
    b.coinType = COIN_TYPE::THREE;
    std::vector<TileData*> tiles{&a, &b};
    // The two coins are worth 6 with only 4 left below the maximum. The first leads to INT32_MAX -
    // 1, and the second has to stop at the limit instead of overflowing.
    D().uiCoin(INT32_MAX - 4);
    effects->ShowCoinEffect(tiles);  // landing coins
    Frames(240);
    EXPECT_EQ(D().uiCoin(), INT32_MAX);
    // The same limit is checked for coins that are cut off in flight, and after that for a coin
    // sent while the board is off screen.
    D().uiCoin(INT32_MAX - 1);
    effects->ShowCoinEffect(tiles);
    Frames(2);
    root->SetActive(false);  // coins cut short
    EXPECT_EQ(D().uiCoin(), INT32_MAX);
    effects->SendCoin(a);  // off screen
    EXPECT_EQ(D().uiCoin(), INT32_MAX);
}

// ---- stars ----

class StarFixture : public EffectFixture {
  protected:
    void SetUp() override {
        EffectFixture::SetUp();
        ConstellationTableData constellation;
        constellation.needstar_s = 1;
        constellation.needstar_l = 2;
        for (int i = 0; i < 3; ++i) {
            auto row = std::make_shared<ConstellationMapStarTableData>();
            row->index = i + 1;
            row->x = 10 * i;
            row->y = 20;
            // The third star is the big one; the landing test uses it to check the size.
            row->size = i == 2 ? CONSTELLATION_STAR_SIZE::BIG : CONSTELLATION_STAR_SIZE::SMALL;
            stars.push_back(std::make_unique<ConstellationStarData>(
                row, std::make_shared<ConstellationStarSaveData>(), constellation));
        }
        // The cells are all added before Entries takes their addresses, because a growing vector
        // would move them and leave those pointers dangling.
        for (int i = 0; i < 3; ++i) tiles.emplace_back(2 + i, 7 - i);
        ConstellationManager::Instance().eventStarEffectComplete.Add(
            [this](ConstellationStarData* s, bool isLast) {
                // Star and flag are stored side by side, so the same index in both lists belongs
                // to one landing.
                landed.push_back(s);
                lastFlags.push_back(isLast);
            });
    }
    // The entries hold plain pointers into the fixture, which keeps the tiles and stars alive for
    // as long as the flights use them.
    std::vector<StarEffectPosData> Entries() {
        std::vector<StarEffectPosData> e;
        for (int i = 0; i < 3; ++i) e.push_back({&tiles[i], stars[i].get()});
        return e;
    }
    std::vector<std::unique_ptr<ConstellationStarData>> stars;
    std::vector<TileData> tiles;
    std::vector<ConstellationStarData*> landed;
    std::vector<bool> lastFlags;
};

TEST_F(StarFixture, ThreeStarsMakeThreeFlightsAndTheThirdLandingIsTheLast) {
    effects->ShowStarEffect(Entries());
    // The constellation manager's list holds the flights still in the air and is empty again once
    // the last has landed.
    EXPECT_EQ(ConstellationManager::Instance().listEffect.size(), 3u);
    auto flying = Shown<GameStarEffect>(effects->m_transRootCoin);
    ASSERT_EQ(flying.size(), 3u);
    // Rise half a tile while doubling in 0.5 s, hold 0.5 s: nothing lands within a second.
    Frames(31);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(flying[i]->localScale().x, 2.0f, 1e-5f);
        // 31 frames are just past the 30 of the rise, so the stars are in their hold, at full
        // height and double size.
        Vector3 rise = EffectManager::GetTilePosition(tiles[i]) + Vector3{0, 0.5f, 0};
        EXPECT_NEAR(flying[i]->localPosition().x, rise.x, 1e-4f);
        EXPECT_NEAR(flying[i]->localPosition().y, rise.y, 1e-4f);
    }
    // This makes 59 frames, one short of the full second before the flights set off.
    Frames(28);
    EXPECT_TRUE(landed.empty());
    for (int f = 0; f < 120 && landed.size() < 3; ++f) Frames();
    ASSERT_EQ(landed.size(), 3u);
    // Only the final landing carries the flag, so a listener can wait for it to act once per drop.
    EXPECT_EQ(lastFlags, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(ConstellationManager::Instance().listEffect.empty());
    EXPECT_EQ(Played(SFX::GET_STAR), 3u);
    EXPECT_TRUE(Shown<GameStarEffect>(effects->m_transRootCoin).empty());
    EXPECT_EQ(PoolingManager::Instance()->CountFree<GameStarEffect>(), 3u);
}

TEST_F(StarFixture, AStarLandsOnItsPanelStarAtItsSize) {
    std::vector<StarEffectPosData> one{{&tiles[2], stars[2].get()}};  // a big star
    effects->ShowStarEffect(one);
    GameStarEffect* star = One<GameStarEffect>(effects->m_transRootCoin);
    ASSERT_NE(star, nullptr);
    Vector3 lastWorld, lastScale;
    while (landed.empty()) {
        // Read before the frame runs, because once the star has landed it may already be back in
        // the pool.
        lastWorld = star->position();
        lastScale = star->localScale();
        Frames();
        // Ends the test if the star never lands, as the loop has no other limit.
        ASSERT_LT(Time::frameCount, 400);
    }
    Vector3 goal = EffectManager::GetStarPosition(*stars[2]->tableData);
    EXPECT_NEAR(lastWorld.x, goal.x, 1e-3f);
    EXPECT_NEAR(lastWorld.y, goal.y, 1e-3f);
    EXPECT_NEAR(lastScale.x, 0.5f, 0.05f);
    EXPECT_EQ(landed[0], stars[2].get());
}

TEST_F(StarFixture, FlightsCutShortStillReportTheirLandings) {
    effects->ShowStarEffect(Entries());
    // Frame 40 lies in the hold, between frames 30 and 60, so all three stars are still in the air
    // when the scene goes away.
    Frames(40);
    root->SetActive(false);
    // The landings are reported during the SetActive call itself, in full and with the last flag,
    // but without sound.
    EXPECT_EQ(landed.size(), 3u);
    EXPECT_EQ(lastFlags.back(), true);
    EXPECT_TRUE(ConstellationManager::Instance().listEffect.empty());
    EXPECT_EQ(Played(SFX::GET_STAR), 0u);
}

TEST_F(StarFixture, NoConstellationStarMeansNoFlight) {
    // An entry with a tile but no star is skipped, and nothing is added to the list of flights
    // that would have to land.
    std::vector<StarEffectPosData> none{{&tiles[0], nullptr}};
    effects->ShowStarEffect(none);
    EXPECT_TRUE(ConstellationManager::Instance().listEffect.empty());
    EXPECT_TRUE(Shown<GameStarEffect>(effects->m_transRootCoin).empty());
}

}  // namespace

namespace {

// Bottom and top of an effect's drawn parts in the manager's frame.
std::pair<float, float> Span(const Node* effect) {
    DrawList list;
    Renderer::Collect(const_cast<Node&>(*effect), list);
    // The start values lie beyond any real height, so the first textured item replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (const DrawItem& it : list.items()) {
        if (!it.texture) continue;
        // The margins are taken off at both ends, so the span covers the inner part of a sprite or
        // text and not its border.
        for (float y : {it.y0 + it.marginY, it.y1 - it.marginY}) {
            Vector3 p = effect->parent()->InverseTransformPoint(it.transform.Apply({0, y, 0}));
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
    }
    return {lo, hi};
}

}  // namespace

// A drop at the top row with a combo and two lines: score, combo and line announcements end
// their rise one above the other, apart, and inside the board.
TEST_F(EffectFixture, AnnouncementsOfOneDropStackInsideTheBoard) {
    // The bottom, a middle and the top row are tried; from the top row a plain rise of two tiles
    // leaves the least room under the board's edge.
    for (int32_t y : {0, 4, 7}) {
        BlockData block = Block(0, 0, 0, 0);
        effects->ReserveAnnouncements(2, false);
        effects->ShowScore(7, y, block, 440);
        effects->ShowCombo(7, y, block, 1);
        Frames(6);  // the line announcement comes 0.1 s later
        effects->ShowExclamationEffect(7, y + 1, block, 2, EXCLAMATION_TYPE::REMOVE_LINE);
        // The line announcement needs 18 frames to rise. The score is then 36 frames old and still
        // on show, since it lasts 1.5 s, or 90 frames.
        Frames(30);  // all risen
        auto* score = One<GameScore>(effects);
        auto lines = Shown<GameExclamationEffect>(effects);
        ASSERT_NE(score, nullptr);
        ASSERT_EQ(lines.size(), 2u);
        // The combo was shown first and is therefore the first child; the line announcement
        // follows it.
        auto s = Span(score), combo = Span(lines[0]), line = Span(lines[1]);
        EXPECT_LT(s.second, combo.first) << "y " << y;
        EXPECT_LT(combo.second, line.first) << "y " << y;
        EXPECT_LE(line.second, EffectManager::kBoardTop + 0.01f) << "y " << y;
        // Clears the stack before the next row is tried, so the counts above see one drop at a
        // time.
        effects->ClearAnnouncements();
        EXPECT_TRUE(Shown<GameScore>(effects).empty());
    }
}

// A popup that pauses the game ends the announcements at once; coins still land and count.
TEST_F(EffectFixture, PausingClearsAnnouncementsAndLetsCoinsLand) {
    BlockData block = Block(0, 1, 0, 0);
    effects->ShowScore(3, 3, block, 28);
    effects->ShowExclamationEffect(3, 3, block, 1, EXCLAMATION_TYPE::REMOVE_LINE);
    effects->ShowExclamationEffect(3, 3, block, 0, EXCLAMATION_TYPE::PERFECT);
    TileData coin;
    coin.x = 2, coin.y = 2;
    coin.coinType = COIN_TYPE::THREE;
    D().uiCoin(10);
    effects->SendCoin(coin);
    Frames(3);
    // The pause is set on the shared game data while all four effects are under way, and a single
    // frame must be enough to end the three announcements.
    DataManager::ingame().isPause = true;
    Frames(1);
    EXPECT_TRUE(Shown<GameScore>(effects).empty());
    EXPECT_TRUE(Shown<GameExclamationEffect>(effects).empty());
    EXPECT_TRUE(Shown<GamePerfectEffect>(effects).empty());
    Frames(120);
    // The coin kept flying during the pause and added its 3 to the 10 on display.
    EXPECT_EQ(D().uiCoin(), 13);
    // The flag belongs to shared data and not to this fixture, so it is put back here.
    DataManager::ingame().isPause = false;
}
