/*
 * Drives the in-game constellation panel through a node tree, frame by frame, with four small
 * pictures written as tables. Tests credit stars to the model through ConstellationManager, send
 * and land their flights, then compare the panel's stars, lines, texts and sounds with the model.
 * The model changes when a star is credited, while the panel follows when the flight lands, so
 * several checks sit between these two steps. Animations and waits move on only when Step or Run
 * advances the clock. The fixture resets the shared scene, time, audio and texts around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../data/DataTestFixture.h"
#include "board/EffectTemplates.h"
#include "board/GameCoinEffect.h"
#include "constellation/ConstellationLineItem.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarItem.h"
#include "constellation/ConstellationTemplates.h"
#include "constellation/PanelText.h"
#include "constellation/UIIngameCompleteConstellation.h"
#include "constellation/UIIngameConstellation.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/SceneManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "ui/TranslateManager.h"
#include "util/CustomTextMesh.h"
#include "util/PoolingManager.h"

namespace {

using STATE = ConstellationData::CONSTELLATION_STATE;
using Item = UIIngameConstellation::ConstellationItemData;

// 1: eight stars (reward 95), the last one big, star 1 lined to itself; 2: seven stars;
// 3: five stars; 4: nine stars. Small stars need one landing, big ones two.
std::string Picture(int index, int stars) {
    std::string s = "{\"index\": " + std::to_string(index) + ", \"stars\": [";
    for (int i = 1; i <= stars; ++i) {
        // x grows by 5 and y cycles through 9, 18 and 0, so star 4 gets x 20, y 9 and start 3.
        // Neighbours never share a place, which leaves star 1 as the one star with a line of zero
        // length.
        s += "{\"index\": " + std::to_string(i) + ", \"size\": " + (i == stars ? "1" : "0") +
             ", \"x\": " + std::to_string(i * 5) + ", \"y\": " + std::to_string((i % 3) * 9) +
             ", \"start\": " + std::to_string(i == 1 ? 1 : i - 1) + "}";
        if (i < stars) s += ",";
    }
    return s + "]}";
}

const std::string kPictures =
    "[" + Picture(1, 8) + "," + Picture(2, 7) + "," + Picture(3, 5) + "," + Picture(4, 9) + "]";
// Picture 1 therefore takes 7 + 2 = 9 landings to complete.
constexpr const char* kNames = R"([
    {"index": 1, "reward": 95, "name_key": "c1", "needstar_s": 1, "needstar_l": 2},
    {"index": 2, "reward": 40, "name_key": "c2", "needstar_s": 1, "needstar_l": 2},
    {"index": 3, "reward": 60, "name_key": "c3", "needstar_s": 1, "needstar_l": 2},
    {"index": 4, "reward": 70, "name_key": "c4", "needstar_s": 1, "needstar_l": 2}])";
constexpr const char* kTexts = R"([
    {"Item": "normal034", "EN": "Reward"}, {"Item": "normal037", "EN": "{0}%"},
    {"Item": "normal038", "EN": "Constellation complete!"},
    {"Item": "c1", "EN": "First"}, {"Item": "c2", "EN": "Second"},
    {"Item": "c3", "EN": "Third"}, {"Item": "c4", "EN": "Fourth"}])";

class PanelTest : public DataTestFixture {
  protected:
    void SetUp() override {
        DataTestFixture::SetUp();
        ResetScene();
        Audio::Init(true);
        // The handler captures this fixture, so its token is kept and TearDown removes it before
        // the fixture goes away.
        m_sound = Audio::onPlayOneShot.Add(
            [this](const AudioClip& c, float) { sounds.push_back(c.name()); });
        TranslateManager::Instance().LoadFromText(kTexts);
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        RegisterConstellationTemplates();
        RegisterEffectTemplates();

        // The private tables matter only up to Load; the resource root is put back right after it.
        UsePrivateTables();
        WriteTable("constellation", kPictures);
        WriteTable("constellation_name", kNames);
        DataLoader::Load();
        // Sounds, sprites and fonts come from the shipped content.
        Resources::SetRoot(m_oldRoot);
        D().isSFXOn(true);
        // Init chooses the picture in play from the loaded states, so it has to follow Load and
        // come before the panel is built.
        M().Init();

        root = std::make_unique<Node>("root");
        root->SetActive(true);
        coinTarget = root->AddChild<Node>("CoinTarget");
        coinTarget->SetLocalPosition({2.5f, 5.9f, 0});
        // The panel already shows the first picture when SetUp ends: ShowsNameRewardAndRate reads
        // its texts without a single step.
        panel = root->AddChild<UIIngameConstellation>();
        panel->SetCoinTarget(coinTarget);
    }
    void TearDown() override {
        // The tree is destroyed first, while the audio, texts and data its nodes work with are
        // still set up.
        root.reset();
        Audio::onPlayOneShot.Remove(m_sound);
        ResetScene();
        Audio::Shutdown();
        TranslateManager::ResetForTests();
        DataTestFixture::TearDown();
    }
    // Routines are stopped before the scene is cleared, so none of them can run on into the next
    // test, and the clock goes back to its start.
    static void ResetScene() {
        RoutineScheduler::StopAll();
        SceneManager::Reset();
        Node::ProcessDestroyed();
        Time::Reset();
    }
    static ConstellationManager& M() { return ConstellationManager::Instance(); }
    static Data& D() { return DataManager::data(); }

    // One frame in a fixed order: clock, updates of the test tree and of the persistent scene,
    // routines, late updates, and finally the release of destroyed nodes. Routines and late
    // updates thus see the result of this frame's updates.
    void Step(float dt) {
        Time::Advance(dt);
        root->UpdateTree();
        SceneManager::persistentRoot()->UpdateTree();
        RoutineScheduler::Tick();
        root->LateUpdateTree();
        Node::ProcessDestroyed();
    }
    // Runs whole frames, so the time can overshoot by part of a frame: 0.12 s at 1/60 takes 8
    // frames, or 0.133 s. The slack of 1e-4 keeps rounding in the summed time from adding one
    // frame too many.
    void Run(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) Step(dt);
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
    std::string RateText() { return panel->m_textRate->text(); }
    // Counts from zero, so C(1) is the picture with index 2 and seven stars.
    std::shared_ptr<ConstellationData> C(int i) { return D().constellationDatas[i]; }

    // Credits one star to the current constellation and lands it at once.
    ConstellationStarData* Land() {
        // The order matters: the star is credited, completion is checked, and only then does a
        // flight start and land. Each SendEffect needs its EffectComplete, because the celebration
        // waits until no flight is left in the air.
        ConstellationStarData* s = M().AddStar();
        M().CheckClearConstellation();
        M().SendEffect();
        M().EffectComplete(s, false);
        return s;
    }

    std::unique_ptr<Node> root;
    Node* coinTarget = nullptr;
    UIIngameConstellation* panel = nullptr;
    std::vector<std::string> sounds;

  private:
    Event<const AudioClip&, float>::Token m_sound = 0;
};

struct RateCase {
    int32_t clear, stars, percent;
};
class PanelRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(PanelRateTest, RoundsHalvesToEven) {
    const RateCase& c = GetParam();
    EXPECT_EQ(UIIngameConstellation::GetRatePercent(c.clear, c.stars), c.percent);
}

// Ties go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 5 of 8
// is 62.5 and gives 62. A picture without stars gives 0 instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(Shares, PanelRateTest,
                         testing::Values(RateCase{1, 8, 12}, RateCase{3, 8, 38}, RateCase{5, 8, 62},
                                         RateCase{7, 8, 88}, RateCase{1, 3, 33}, RateCase{2, 3, 67},
                                         RateCase{0, 5, 0}, RateCase{5, 5, 100},
                                         RateCase{0, 0, 0}));

TEST(PanelTextTest, BrokenFormatShowsTheTextUnfilled) {
    EXPECT_EQ(PanelText::FormatText("{0}%", 38), "38%");
    EXPECT_EQ(PanelText::FormatText("%{0} tamam", 12), "%12 tamam");
    // A placeholder with another number or without its closing brace leaves the text as it is,
    // braces included.
    EXPECT_EQ(PanelText::FormatText("{1}%", 38), "{1}%");
    EXPECT_EQ(PanelText::FormatText("{0%", 38), "{0%");
}

TEST_F(PanelTest, ShowsNameRewardAndRate) {
    EXPECT_EQ(panel->m_textConstellationName->text(), "First");
    EXPECT_EQ(panel->m_textReward->text(), "Reward");
    EXPECT_EQ(panel->m_textRewardValue->text(), "95");
    EXPECT_EQ(RateText(), "0%");
    Land();
    EXPECT_EQ(RateText(), "12%");
    Land();
    Land();
    // Three of eight stars are lit, 37.5 percent, which rounds to the even 38.
    EXPECT_EQ(RateText(), "38%");
}

TEST_F(PanelTest, RevealsTheStarsOneByOneAtTheirPlaces) {
    ASSERT_EQ(panel->m_listConstellation.size(), 8u);
    // The list holds all eight entries from the start; a star counts as placed once it hangs under
    // m_transRootStar.
    auto placed = [&] {
        int n = 0;
        for (const Item& i : panel->m_listConstellation)
            n += i.starItem->parent() == panel->m_transRootStar ? 1 : 0;
        return n;
    };
    // Star by star, 0.1 s apart (to the frame).
    constexpr float dt = 1.0f / 64;
    std::vector<float> shownAt;
    float now = 0;
    // The reveal needs about 0.8 s. The cap of two seconds turns a stalled reveal into a failed
    // size check instead of an endless loop.
    while (placed() < 8 && now < 2) {
        Step(dt);
        now += dt;
        while (static_cast<int>(shownAt.size()) < placed()) shownAt.push_back(now);
    }
    ASSERT_EQ(shownAt.size(), 8u);
    EXPECT_LE(shownAt[0], dt);
    for (size_t k = 1; k < shownAt.size(); ++k) {
        // With frames of 1/64 s these two bounds accept a gap of exactly 7 frames, 0.109 s: 6
        // frames are shorter than 0.1 s, and 8 exceed it by more than one frame. Two stars placed
        // in the same frame would give a gap of zero and fail.
        EXPECT_GE(shownAt[k] - shownAt[k - 1], 0.1f - 1e-4f);
        EXPECT_LE(shownAt[k] - shownAt[k - 1], 0.1f + dt + 1e-4f);
    }

    EXPECT_NEAR(panel->m_transRootStar->position().x, -1.2f, 1e-5f);
    EXPECT_NEAR(panel->m_transRootStar->position().y, 3.75f, 1e-5f);
    for (const Item& i : panel->m_listConstellation) {
        const auto& t = *i.starData->tableData;
        SCOPED_TRACE(t.index);
        Vector3 p = i.starItem->localPosition();
        // Table units scale by 0.048, so star 2 at (10, 18) sits at (0.48, 0.864) below its root.
        EXPECT_NEAR(p.x, t.x * 0.048f, 1e-5f);
        EXPECT_NEAR(p.y, t.y * 0.048f, 1e-5f);
        float side = t.IsBig() ? 0.3f : 0.15f;
        EXPECT_FLOAT_EQ(i.starItem->m_spriteDisableStar->size.x, side);
        EXPECT_FLOAT_EQ(i.starItem->m_spriteEnableStar->size.y, side);
        // Lines start at the start star and reach this one.
        const auto& from = *panel->GetConstellationItemData(t.start)->starData->tableData;
        ASSERT_EQ(i.lineItem->parent(), panel->m_transRootLine);
        EXPECT_NEAR(i.lineItem->localPosition().x, from.x * 0.048f, 1e-5f);
        float dx = (t.x - from.x) * 0.048f, dy = (t.y - from.y) * 0.048f;
        // From star 1 to star 2 the table offset is (5, 9), which is (0.24, 0.432) in the scene
        // and gives a length of about 0.494.
        EXPECT_NEAR(i.lineItem->distance(), std::sqrt(dx * dx + dy * dy), 1e-5f);
        // The line is 1.5 pixels thick but never below 0.01 units; from 150 pixels per unit
        // upwards the lower limit takes over.
        EXPECT_FLOAT_EQ(i.lineItem->m_spriteLine->size.y,
                        std::max(0.01f, 1.5f / Camera::main()->pixelsPerUnit()));
        // A line from a star to itself has no direction, so only its length can be checked.
        if (t.start == t.index) {
            EXPECT_FLOAT_EQ(i.lineItem->distance(), 0.0f);
        } else {
            // The sprite's far end is the star itself.
            Vector3 end =
                i.lineItem->m_spriteLine->TransformPoint({i.lineItem->distance() * 0.5f, 0, 0});
            // The length check above cannot notice a wrong angle; comparing the far end with the
            // star in world space does.
            EXPECT_NEAR(end.x, i.starItem->position().x, 1e-4f);
            EXPECT_NEAR(end.y, i.starItem->position().y, 1e-4f);
        }
    }
}

TEST_F(PanelTest, UnlitStarsFadeInAndLitOnesBrightenFromDim) {
    Run(1.5f);
    Item& first = panel->m_listConstellation[0];
    EXPECT_FALSE(first.starItem->m_spriteEnableStar->activeSelf());
    EXPECT_FLOAT_EQ(first.starItem->m_spriteDisableStar->color.a, 1.0f);
    // The line of an unlit star stays dim at 0.4 even when the star itself has faded in
    // completely.
    EXPECT_NEAR(first.lineItem->m_spriteLine->color.a, 0.4f, 1e-5f);

    Land();
    ASSERT_TRUE(first.isClear);
    EXPECT_TRUE(first.starItem->m_spriteEnableStar->activeSelf());
    EXPECT_NEAR(first.starItem->m_spriteEnableStar->color.a, 0.4f, 0.05f);
    Run(0.25f);
    float mid = first.starItem->m_spriteEnableStar->color.a;
    // The middle between 0.4 and 1 is 0.7. The band of 0.15 on either side allows for frame
    // timing, while still failing if the star jumps to full brightness or stays dim.
    EXPECT_GT(mid, 0.55f);
    EXPECT_LT(mid, 0.85f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(first.starItem->m_spriteEnableStar->color.a, 1.0f);
    EXPECT_FLOAT_EQ(first.lineItem->m_spriteLine->color.a, 1.0f);
    // The idle animation starts within three seconds.
    Run(3.0f);
    EXPECT_TRUE(first.starItem->m_animEnable->activeSelf());
}

TEST_F(PanelTest, BigStarLightsOnItsSecondLandingAndLitStarsOnlyBurst) {
    Run(1.0f);
    for (int i = 0; i < 7; ++i) Land();
    Item& big = panel->m_listConstellation[7];
    ASSERT_EQ(big.maxStar, 2);
    // The eighth landing gives the big star one of the two it needs, so it must stay unlit.
    Land();
    EXPECT_EQ(big.currentStar, 1);
    EXPECT_FALSE(big.isClear);
    EXPECT_FALSE(big.starItem->m_spriteEnableStar->activeSelf());

    // A repeat landing on an already lit star: counts stay, the burst plays again.
    Item& first = panel->m_listConstellation[0];
    // With the particle switched off first, only a new burst can make the last check of this test
    // pass.
    first.starItem->m_objParticle->SetActive(false);
    // No AddStar here: the flight lands without a new credit in the model, and the panel must not
    // count past the one star needed.
    M().SendEffect();
    M().EffectComplete(first.starData, false);
    EXPECT_EQ(first.currentStar, 1);
    EXPECT_TRUE(first.isClear);
    EXPECT_TRUE(first.starItem->m_objParticle->activeSelf());
}

TEST_F(PanelTest, PanelCountLagsTheModelWhileStarsFly) {
    Run(1.0f);
    ConstellationStarData* s = M().AddStar();
    M().SendEffect();
    Item* item = panel->GetConstellationItemData(s);
    ASSERT_NE(item, nullptr);
    // The model already calls the star clear while its flight is in the air. The panel still shows
    // 0 and moves to 1 only on EffectComplete.
    EXPECT_TRUE(s->isClear);
    EXPECT_EQ(item->currentStar, 0);
    M().EffectComplete(s, false);
    EXPECT_EQ(item->currentStar, 1);
}

TEST_F(PanelTest, SwitchingPicturesResizesThroughThePool) {
    Run(1.0f);
    PoolingManager* pool = PoolingManager::Instance();
    D().ingameConstellationData = C(1);  // seven stars
    // Calling SetConstellation directly swaps the picture at once; the fade belongs to the change
    // event.
    panel->SetConstellation();
    ASSERT_EQ(panel->m_listConstellation.size(), 7u);
    // Shrinking from eight stars to seven has left one free pair, so both counts are 1 here and 3
    // after the next switch.
    size_t freeStars = pool->CountFree<ConstellationStarItem>();
    size_t freeLines = pool->CountFree<ConstellationLineItem>();
    std::vector<ConstellationStarItem*> kept;
    // Surplus entries are taken from the front: when seven shrink to five, entries 2 to 6 survive
    // and move down to 0 to 4.
    for (size_t i = 2; i < 7; ++i) kept.push_back(panel->m_listConstellation[i].starItem);
    ConstellationStarItem* dropped = panel->m_listConstellation[0].starItem;

    D().ingameConstellationData = C(2);  // five stars
    panel->SetConstellation();
    ASSERT_EQ(panel->m_listConstellation.size(), 5u);
    EXPECT_EQ(pool->CountFree<ConstellationStarItem>(), freeStars + 2);
    EXPECT_EQ(pool->CountFree<ConstellationLineItem>(), freeLines + 2);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(panel->m_listConstellation[i].starItem, kept[i]);
    // A returned item is not destroyed but parked below the pool's hiding node, ready for reuse.
    EXPECT_EQ(dropped->parent(), pool->m_transHide());

    D().ingameConstellationData = C(3);  // nine stars: four more pairs, free ones first
    panel->SetConstellation();
    ASSERT_EQ(panel->m_listConstellation.size(), 9u);
    // Three free pairs cover three of the four needed. The fourth has to be made new, so the pool
    // ends up empty.
    ASSERT_EQ(freeStars + 2, 3u);
    EXPECT_EQ(pool->CountFree<ConstellationStarItem>(), 0u);
    EXPECT_EQ(pool->CountFree<ConstellationLineItem>(), 0u);
    EXPECT_EQ(panel->m_textConstellationName->text(), "Fourth");
}

TEST_F(PanelTest, ChangeFadesTheOldPictureOutBeforeTheNewOne) {
    Run(1.0f);
    // This reference stays valid only while the list keeps its old entries. It must not be used
    // after the swap to five stars.
    Item& first = panel->m_listConstellation[0];
    D().ingameConstellationData = C(2);
    M().eventChangeIngameConstellation.Invoke();
    Run(0.5f);
    EXPECT_FLOAT_EQ(first.starItem->m_spriteDisableStar->color.a, 0.0f);
    EXPECT_FLOAT_EQ(first.lineItem->m_spriteLine->color.a, 0.0f);
    EXPECT_EQ(panel->m_listConstellation.size(), 8u);
    // Run turns this into 8 frames, so the swap has to fall between 0.5 s and 0.633 s after the
    // event. Before that the old picture is invisible but still in the list.
    Run(0.12f);
    EXPECT_EQ(panel->m_listConstellation.size(), 5u);
    EXPECT_EQ(panel->m_textConstellationName->text(), "Third");
}

TEST_F(PanelTest, CompletionPulsesPaysTenCoinsAndMovesOn) {
    Run(1.0f);
    D().coin(0);
    D().uiCoin(0);
    auto first = C(0);
    for (int i = 0; i < 8; ++i) Land();  // seven small, the big one still needs one more
    EXPECT_EQ(first->state, STATE::NOT_CLEAR);
    ConstellationStarData* last = M().AddStar();
    M().CheckClearConstellation();
    // The ninth star completes the picture in the model at once: the full reward is paid and the
    // current constellation moves on. The displayed one stays until the celebration is over, which
    // is why the state says its effect is still due.
    ASSERT_EQ(first->state, STATE::CLEAR_NOT_EFFECT);
    EXPECT_EQ(D().coin(), 95);
    EXPECT_EQ(D().currentConstellationData, C(1));
    EXPECT_EQ(D().ingameConstellationData, first);

    // Drops the sounds of the earlier landings, so the counts below cover the celebration alone.
    sounds.clear();
    M().SendEffect();
    M().EffectComplete(last, false);
    ASSERT_TRUE(panel->isCompleteEffectPlaying());
    Item& star = panel->m_listConstellation[0];
    UIIngameCompleteConstellation* done = panel->m_completeConstellation;
    constexpr float dt = 1.0f / 64;
    float t = 0, peak = 0;
    // Samples the scale after every frame until the completion popup appears; the four-second cap
    // ends the loop if it never does.
    while (!done->activeSelf() && t < 4) {
        Step(dt);
        t += dt;
        peak = std::max(peak, star.starItem->localScale().x);
    }
    // Six pulses of 0.35 s each, to the frame; the stars swelled to 1.5 and came back.
    EXPECT_GE(t, 6 * 0.35f - 1e-4f);
    // Each pulse may end up to one frame late, so the popup appears between 2.1 s and about 2.19
    // s.
    EXPECT_LE(t, 6 * (0.35f + dt) + 1e-4f);
    EXPECT_NEAR(peak, 1.5f, 1e-4f);
    EXPECT_NEAR(star.starItem->localScale().x, 1.0f, 1e-4f);
    ASSERT_TRUE(done->activeSelf());
    EXPECT_EQ(Count("constellation_completion"), 0);
    EXPECT_EQ(Count("result"), 1);
    EXPECT_EQ(done->m_textRewardValue->text(), "95");
    EXPECT_EQ(done->m_textExplain->text(), "Constellation complete!");
    Run(0.76f);
    EXPECT_NEAR(done->localPosition().y, -0.5f, 1e-4f);
    EXPECT_TRUE(done->m_objParticle->activeSelf());

    Run(1.5f + 1.0f + 2.0f);
    // Ten coins of 95 / 10 fly; the counter shows what they carried.
    EXPECT_EQ(Count("get_coin"), 10);
    // Whole-number division gives each coin 9, and ten of them bring the counter to 90, while the
    // balance has held the full 95 since completion.
    EXPECT_EQ(D().uiCoin(), 90);
    EXPECT_EQ(D().coin(), 95);
    EXPECT_FALSE(done->activeSelf());
    EXPECT_EQ(D().ingameConstellationData, C(1));
    // The data has already switched to the second picture, but the list follows only after the old
    // stars have faded out.
    Run(0.7f);
    EXPECT_EQ(panel->m_listConstellation.size(), 7u);
    EXPECT_EQ(panel->m_textConstellationName->text(), "Second");
}

TEST_F(PanelTest, CompletionWaitsForTheLastFlightWhateverItCarries) {
    Run(1.0f);
    for (int i = 0; i < 8; ++i) Land();
    ConstellationStarData* last = M().AddStar();
    M().CheckClearConstellation();
    // Two more flights: one for the completed picture, one already for the next one.
    ConstellationStarData* next = M().AddStar();
    // This star belongs to the second picture, which the panel does not show yet, so it has no
    // entry there.
    ASSERT_EQ(panel->GetConstellationItemData(next), nullptr);
    M().SendEffect();
    M().SendEffect();
    // Two flights are in the air, and landing the completing star leaves one. The celebration
    // starts on the other landing, although the panel has no entry for that star.
    M().EffectComplete(last, false);
    EXPECT_FALSE(panel->isCompleteEffectPlaying());
    M().EffectComplete(next, false);
    EXPECT_TRUE(panel->isCompleteEffectPlaying());
}

TEST_F(PanelTest, LastConstellationCelebratesOnce) {
    // With all but the last picture marked clear, a new Init puts the last one in play. Writing c
    // + 1 < size avoids the unsigned wrap that size - 1 would have on an empty list.
    for (size_t c = 0; c + 1 < D().constellationDatas.size(); ++c) C(c)->state = STATE::CLEAR;
    M().Init();
    Run(1.5f);
    ASSERT_EQ(D().ingameConstellationData, C(3));
    D().uiCoin(0);
    while (C(3)->state == STATE::NOT_CLEAR) Land();
    Run(10.0f);
    // A reward of 70 splits evenly into ten coins of 7, so here the counter reaches the full
    // amount.
    EXPECT_EQ(D().uiCoin(), 70);
    EXPECT_EQ(D().ingameConstellationData, C(3));
    // Later landings on the finished last picture pay nothing more.
    Land();
    Run(10.0f);
    EXPECT_EQ(D().uiCoin(), 70);
}

TEST_F(PanelTest, CoinCurveRisesBetweenAThirdAndTwoThirds) {
    UIIngameCompleteConstellation* done = panel->m_completeConstellation;
    // A fixed seed makes the 200 random curves the same on every run.
    done->SetSeed(3);
    // One start lies left of the target and one right of it, so the horizontal limits are tested
    // in both directions.
    for (Vector3 from : {Vector3{0, 0, 0}, Vector3{4, -1, 0}}) {
        Vector3 to{1.5f, 5.0f, 0};
        float lo = std::min(from.x, to.x), hi = std::max(from.x, to.x);
        for (int i = 0; i < 200; ++i) {
            Util::BezierArray a = done->GetBezierPosition(from, to);
            // The rows of 3, 2 and 1 points match the steps of a quadratic Bezier curve: three
            // points reduce to two and then to one. The middle point of the first row is the
            // control point checked below.
            ASSERT_EQ(a.size(), 3u);
            ASSERT_EQ(a[0].size(), 3u);
            EXPECT_EQ(a[1].size(), 2u);
            EXPECT_EQ(a[2].size(), 1u);
            Vector3 c = a[0][1];
            // From y 0 to 5 the control point must lie between 1.67 and 3.33; from y -1 to 5 the
            // step is 2 and the range is 1 to 3.
            float d = (to.y - from.y) / 3;
            EXPECT_GE(c.y, from.y + d - 1e-4f);
            EXPECT_LE(c.y, from.y + 2 * d + 1e-4f);
            EXPECT_GE(c.x, lo - 1e-4f);
            EXPECT_LE(c.x, hi + 1e-4f);
            EXPECT_EQ(c.z, 0.0f);
        }
    }
}

TEST_F(PanelTest, DisabledPanelIgnoresLandings) {
    Run(1.0f);
    panel->SetActive(false);
    ConstellationStarData* s = Land();
    panel->SetActive(true);
    // Enabling again rebuilds from the model.
    EXPECT_EQ(panel->GetConstellationItemData(s)->currentStar, 1);
    // Switching the panel off and on must leave exactly one handler; a second one would handle
    // each landing twice.
    EXPECT_EQ(M().eventStarEffectComplete.Count(), 1u);
}

}  // namespace
