/*
 * Checks how collected stars light up constellations and how completing one pays its reward. Each
 * test writes small tables, and sometimes stored progress, loads them into the player data and
 * then drives the one shared manager. Two pointers in that data matter throughout: the current
 * constellation, which receives stars, and the one shown in play, which stays behind after a
 * completion until SetIngameConstellationData moves it on. The manager also compares the stars
 * still needed with those already on the board and in the slots to decide how many more may
 * appear.
 */
#include "constellation/ConstellationManager.h"

#include <gtest/gtest.h>

#include "../data/DataTestFixture.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "engine/Debug.h"

namespace {

using STATE = ConstellationData::CONSTELLATION_STATE;

// Three constellations: 1 has three small stars (need 2) and one big (need 5); 2 and 3 have
// two small stars (need 1).
constexpr const char* kPictures = R"([
    {"index": 1, "stars": [{"index": 1, "size": 0, "start": 1}, {"index": 2, "size": 0, "start": 1},
                           {"index": 3, "size": 0, "start": 2}, {"index": 4, "size": 1, "start": 3}]},
    {"index": 2, "stars": [{"index": 1, "start": 1}, {"index": 2, "start": 1}]},
    {"index": 3, "stars": [{"index": 1, "start": 1}, {"index": 2, "start": 1}]}])";
// needstar_s applies to stars of size 0 and needstar_l to size 1. The stars of constellations 2
// and 3 give no size and count as small.
constexpr const char* kNames = R"([
    {"index": 1, "reward": 95, "name_key": "c1", "needstar_s": 2, "needstar_l": 5},
    {"index": 2, "reward": 40, "name_key": "c2", "needstar_s": 1, "needstar_l": 1},
    {"index": 3, "reward": 60, "name_key": "c3", "needstar_s": 1, "needstar_l": 1}])";

// Supplies the tables and progress for each test. The manager is a single shared object, so Load
// has to run its Init to drop what the previous test left in it.
class ConstellationManagerTest : public DataTestFixture {
  protected:
    // Loads the tables above with the given stored progress (constellation, star, count).
    void Load(std::vector<ConstellationStarSaveData> progress = {}) {
        // The order matters: tables and stored progress must be in place before DataLoader reads
        // them, and Init works on the constellations that this has built.
        UsePrivateTables();
        WriteTable("constellation", kPictures);
        WriteTable("constellation_name", kNames);
        ConstellationStarSaveDatas list;
        for (auto p : progress) list.push_back(std::make_shared<ConstellationStarSaveData>(p));
        // With no progress given nothing is stored, so the load sees a player who has never saved,
        // not an empty list.
        if (!list.empty())
            PlayerPrefs::SetString(SaveKeyString::CONSTELLATION,
                                   Util::Serialization::GetSerializeToString(list));
        DataLoader::Load();
        M().Init();
    }
    static ConstellationManager& M() { return ConstellationManager::Instance(); }
    static Data& D() { return DataManager::data(); }
};

}  // namespace

TEST_F(ConstellationManagerTest, EmptyStoreStartsAtTheFirstConstellation) {
    Load();
    ASSERT_EQ(D().constellationDatas.size(), 3u);
    EXPECT_EQ(D().currentConstellationData->index, 1);
    EXPECT_EQ(D().ingameConstellationData, D().currentConstellationData);
    // One record for each star, 4 + 2 + 2, although nothing was stored: missing records are
    // created.
    EXPECT_EQ(D().constellationStarSaveDatas.size(), 8u);
    for (const auto& c : D().constellationDatas) {
        EXPECT_EQ(c->state, STATE::NOT_CLEAR);
        for (const auto& s : c->starDatas) EXPECT_FALSE(s->isClear);
    }
    // Only the constellation shown counts, three small stars and a big one; the needs of the other
    // two are left out.
    EXPECT_EQ(M().GetConstellationNeedStarCount(), 2 + 2 + 2 + 5);
}

TEST_F(ConstellationManagerTest, HugeStarNeedsAddUpWithoutWrapping) {
    UsePrivateTables();
    WriteTable("constellation", kPictures);
    WriteTable(
        "constellation_name",
        R"([{"index": 1, "reward": 95, "needstar_s": 2147483647, "needstar_l": 2147483647}])");
    DataLoader::Load();
    M().Init();
    // Four stars needing INT32_MAX each: the sum is capped, never negative.
    EXPECT_EQ(M().GetConstellationNeedStarCount(), INT32_MAX);
    // The capped need still has to leave room for new stars; a wrapped negative sum would stop
    // them from appearing.
    EXPECT_GT(M().EnableStarCount(), 0);
}

TEST_F(ConstellationManagerTest, NeedCountAndTheNextStarFollowStoredProgress) {
    // The first star has 1 of its 2 and the second is complete, so only the first, third and
    // fourth still need anything.
    Load({{1, 1, 1}, {1, 2, 2}});
    EXPECT_EQ(M().GetConstellationNeedStarCount(), 1 + 0 + 2 + 5);
    ConstellationStarData* first = D().constellationDatas[0]->starDatas[0].get();
    EXPECT_EQ(M().GetCurrentStarData(), first);
    // AddStar answers the star that received the progress. Here it goes from 1 to 2, which is all
    // it needs, so it lights up.
    EXPECT_EQ(M().AddStar(), first);
    EXPECT_TRUE(first->isClear);
    // Progress lands in the record the player data stores.
    EXPECT_EQ(D().constellationStarSaveDatas[0]->star, 2);
    // The second star was complete from the start, so the next one to fill is the third.
    EXPECT_EQ(M().GetCurrentStarData(), D().constellationDatas[0]->starDatas[2].get());
    EXPECT_EQ(M().GetClearStarCount(*D().constellationDatas[0]), 2);
}

TEST_F(ConstellationManagerTest, StarsInPlayLimitFurtherSeeding) {
    Load({{1, 1, 2}, {1, 2, 2}, {1, 3, 1}, {1, 4, 3}});  // need 0 + 0 + 1 + 2 = 3
    IngameData& g = DataManager::ingame();
    g.Tile(0, 0).isStar = true;
    g.Tile(5, 7).isStar = true;
    BlockData b;
    b.tiles = {TileData(0, 0), TileData(1, 0)};
    b.tiles[1].isStar = true;
    g.slotData[0]->blockData = b;
    g.slotData[0]->state = SlotData::SLOT_STATE::PUT_ENABLE;
    // An emptied slot still holding its block (the tutorial) does not count.
    g.slotData[1]->blockData = b;
    g.slotData[1]->state = SlotData::SLOT_STATE::EMPTY;
    // Counts the board and the slots afresh: two stars on the board and one in the filled slot.
    M().CheckEnableAppearStar();
    EXPECT_EQ(M().mapStarCount(), 2);
    EXPECT_EQ(M().blockStarCount(), 1);
    EXPECT_EQ(M().needComplteStarCount(), 3);
    EXPECT_EQ(M().allTileStarCount(), 3);
    // Three needed less three in play leaves no room for another star.
    EXPECT_EQ(M().EnableStarCount(), 0);
    M().AddConstellationStar(2);
    EXPECT_EQ(M().EnableStarCount(), 0);
    // With one tile star fewer in play there is room for exactly one new star.
    M().AddTileStar(-1);
    EXPECT_EQ(M().EnableStarCount(), 1);
}

TEST_F(ConstellationManagerTest, CompletionPaysOnceAndThePanelSwitchesOnlyAfterItsSequence) {
    // The last star stands at 4 of 5, one short of completing the whole constellation.
    Load({{1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 4}});
    D().coin(10);
    int coinEvents = 0, panelEvents = 0;
    D().eventChangeCoin.Add([&] { ++coinEvents; });
    M().eventChangeIngameConstellation.Add([&] { ++panelEvents; });
    auto first = D().constellationDatas[0];

    // Two stars from one placement: the first lights the last star, the second finds it lit.
    ConstellationStarData* a = M().AddStar();
    ConstellationStarData* b = M().AddStar();
    EXPECT_EQ(a, first->starDatas[3].get());
    EXPECT_EQ(b, a);
    // The second star is not added on top: the progress stays at 5 and does not become 6.
    EXPECT_EQ(a->saveData->star, 5);
    M().CheckClearConstellation();
    // By now the next constellation is current and not complete, so a second call must not pay
    // again.
    M().CheckClearConstellation();

    EXPECT_EQ(D().coin(), 10 + 95);
    EXPECT_EQ(coinEvents, 1);
    EXPECT_EQ(first->state, STATE::CLEAR_NOT_EFFECT);
    EXPECT_EQ(D().currentConstellationData->index, 2);
    // Progress has moved on to constellation 2, but the panel keeps the finished one so that its
    // sequence can still be shown.
    EXPECT_EQ(D().ingameConstellationData, first);
    EXPECT_EQ(panelEvents, 0);

    M().SetIngameConstellationData();
    EXPECT_EQ(D().ingameConstellationData->index, 2);
    EXPECT_EQ(panelEvents, 1);
    // Switching the panel also recounts the need: two small stars at 1 each.
    EXPECT_EQ(M().needComplteStarCount(), 2);
}

TEST_F(ConstellationManagerTest, AllCompleteAtStartShowsTheLastAndOffersNoStars) {
    Load({{1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 5}, {2, 1, 1}, {2, 2, 1}, {3, 1, 1}, {3, 2, 1}});
    // Constellations found complete at the start are CLEAR, not CLEAR_NOT_EFFECT, so no completion
    // sequence is left to play for them.
    for (const auto& c : D().constellationDatas) EXPECT_EQ(c->state, STATE::CLEAR);
    EXPECT_EQ(D().currentConstellationData->index, 3);
    EXPECT_EQ(D().ingameConstellationData->index, 3);
    EXPECT_EQ(M().EnableStarCount(), 0);
    EXPECT_EQ(M().GetCurrentStarData(), nullptr);
    ConstellationStarData* last = M().GetCurrentLastStarData();
    // With no star left to fill, AddStar falls back to the last one, so the caller gets a star and
    // not null, but the progress below stays at 1.
    EXPECT_EQ(M().AddStar(), last);
    EXPECT_EQ(last->saveData->star, 1);
    int coin = D().coin();
    // A constellation that was already complete when loaded pays nothing more.
    M().CheckClearConstellation();
    EXPECT_EQ(D().coin(), coin);
}

TEST_F(ConstellationManagerTest, FinishingTheLastConstellationKeepsItCurrent) {
    Load({{1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 5}, {2, 1, 1}, {2, 2, 1}, {3, 1, 1}});
    EXPECT_EQ(D().currentConstellationData->index, 3);
    M().AddStar();
    M().CheckClearConstellation();
    EXPECT_EQ(D().coin(), 60);
    // There is no fourth constellation to move to, so the pointer stays on the third and does not
    // become null.
    EXPECT_EQ(D().currentConstellationData->index, 3);
    EXPECT_EQ(D().currentConstellationData->state, STATE::CLEAR_NOT_EFFECT);
    M().SetIngameConstellationData();
    EXPECT_EQ(M().EnableStarCount(), 0);
    M().CheckClearConstellation();
    EXPECT_EQ(D().coin(), 60);
}

TEST_F(ConstellationManagerTest, ProgressBeyondTheNeedLightsTheStarAndNeedsNothing) {
    Load({{2, 1, 7}});
    auto second = D().constellationDatas[1];
    EXPECT_TRUE(second->starDatas[0]->isClear);
    D().currentConstellationData = second;
    M().SetIngameConstellationData();
    // 7 against a need of 1 counts as 0, not as -6, so only the second star's 1 remains.
    EXPECT_EQ(M().GetConstellationNeedStarCount(), 1);
}

TEST_F(ConstellationManagerTest, ConstellationWithoutPictureUsesTheFirstOne) {
    UsePrivateTables();
    WriteTable("constellation", kPictures);
    WriteTable("constellation_name",
               R"([{"index": 1, "reward": 5, "needstar_s": 1, "needstar_l": 1},
                                         {"index": 8, "reward": 5, "needstar_s": 1, "needstar_l": 1}])");
    // Has to exist before the load, which is when the message is logged.
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(cap.Count("No MapTable Index = 8"), 1u);
    ASSERT_EQ(D().constellationDatas.size(), 2u);
    // Constellation 8 has no stars of its own in the picture table and takes the four of
    // constellation 1.
    EXPECT_EQ(D().constellationDatas[1]->starDatas.size(), 4u);
    // Its progress is keyed by its own number.
    EXPECT_EQ(D().constellationDatas[1]->starDatas[0]->saveData->constellationIndex, 8);
}

TEST_F(ConstellationManagerTest, NoConstellationsAtAllIsHarmless) {
    UsePrivateTables();
    WriteTable("constellation", "[]");
    WriteTable("constellation_name", "[]");
    DataLoader::Load();
    M().Init();
    EXPECT_EQ(D().currentConstellationData, nullptr);
    // With no current constellation every call from here on has to cope with the null: stars are
    // not credited, none may appear and lookups find nothing.
    EXPECT_EQ(M().AddStar(), nullptr);
    EXPECT_EQ(M().EnableStarCount(), 0);
    M().CheckClearConstellation();
    EXPECT_EQ(M().GetConstellationData(1), nullptr);
    EXPECT_EQ(M().GetStarData(1), nullptr);
}

TEST_F(ConstellationManagerTest, LookupsByNumber) {
    Load();
    EXPECT_EQ(M().GetConstellationData(2), D().constellationDatas[1]);
    EXPECT_EQ(M().GetConstellationData(4), nullptr);
    // Star numbers start at 1, so number 3 is entry 2, and the search covers the current
    // constellation only.
    EXPECT_EQ(M().GetStarData(3), D().constellationDatas[0]->starDatas[2].get());
    EXPECT_EQ(M().GetStarData(9), nullptr);
}

TEST_F(ConstellationManagerTest, OnlyTheLastLandingFlightIsLast) {
    Load();
    std::vector<bool> isLast;
    M().eventStarEffectComplete.Add(
        [&](ConstellationStarData*, bool last) { isLast.push_back(last); });
    // All three flights are under way before the first lands; the flag depends on how many are
    // still out.
    for (int i = 0; i < 3; ++i) M().SendEffect();
    auto* star = D().constellationDatas[0]->starDatas[0].get();
    // The same star and arguments each time, so only the number of remaining flights can make the
    // third call differ.
    for (int i = 0; i < 3; ++i) M().EffectComplete(star, true);
    EXPECT_EQ(isLast, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(M().listEffect.empty());
}
