/*
 * Checks how blocks are dealt: which spawn rows a score unlocks, how weights decide the draw,
 * where stars and coins are seeded, and what retry and the tutorial put on the board. The tests
 * drive a BlockGameManager and read the results from the game state behind G(), the constellation
 * manager and the event queue, which live outside the manager. A spawn table must be in place
 * before NewGame or CheckSpwanData, since these work out the unlocked rows and the weight sum that
 * GetNewBlockIndex draws against. The tutorial tests reuse the same fixture, with one parameter
 * set per step.
 */
#include <gtest/gtest.h>

#include "constellation/EventNewBlock.h"
#include "core/BlockGameManager.h"
#include "tests/core/CoreFixture.h"

namespace {

using SLOT_STATE = SlotData::SLOT_STATE;
using TILE_TYPE = TileData::TILE_TYPE;
using COIN_TYPE = TileData::COIN_TYPE;

// A seed whose first draw of Random::Range(lo, hi) is `want`, so a test can pin one draw.
uint64_t SeedForFirstDraw(int32_t lo, int32_t hi, int32_t want) {
    // The search itself uses up the draw it was looking for, so the caller must call InitState
    // with the returned seed before the code under test draws.
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        Random::InitState(seed);
        if (Random::Range(lo, hi) == want) return seed;
    }
    ADD_FAILURE() << "no seed draws " << want;
    return 0;
}

class Supply : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        rules.Init();
    }
    // A row holds the shape's table index, its weight and the score that unlocks it. This replaces
    // the whole shared table, so call it before the manager looks at the rows.
    static void SpawnRows(std::vector<SpwanTable> rows) {
        DataManager::table().spwanTables = std::move(rows);
    }
    // Empties the queue as it reads: an event is examined and then removed, so a second call
    // reports only what was queued since. It also checks that the events are new-block events not
    // yet completed.
    static std::vector<int32_t> QueuedBlockIndexes() {
        std::vector<int32_t> out;
        while (auto e = EventManager::GetNextEvent()) {
            auto* nb = dynamic_cast<EventNewBlock*>(e.get());
            EXPECT_NE(nb, nullptr);
            if (nb) {
                EXPECT_FALSE(nb->IsComplete());
                out.push_back(nb->newBlockData.index);
            }
            EventManager::RemoveEvent();
        }
        return out;
    }
    BlockGameManager rules;
};

// At score 0 the row that needs 1000 stays locked, so its weight must not enter the sum: 10, not
// 20. The index is that of the last unlocked row, counted from 0.
TEST_F(Supply, SingleUnlockedRowIsAlwaysDrawn) {
    SpawnRows({{5, 10, 0}, {6, 10, 1000}});
    rules.CheckSpwanData(false);
    EXPECT_EQ(rules.spwanIndex(), 0);
    EXPECT_EQ(rules.sumSpwanPoint(), 10);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rules.GetNewBlockIndex(), 5);
}

TEST_F(Supply, WeightedDrawBoundaries) {
    SpawnRows({{3, 60, 0}, {9, 40, 0}});
    rules.CheckSpwanData(false);
    ASSERT_EQ(rules.sumSpwanPoint(), 100);
    struct Case {
        int32_t r, index;
    };
    // With weights 60 and 40, draws 1 to 60 belong to shape 3 and 61 to 100 to shape 9, so both
    // sides of the border and both ends are tried. The upper bound of Range is exclusive, hence
    // 101. The pinning works as long as the weighted draw is the first random call in
    // GetNewBlockIndex.
    for (Case c : {Case{1, 3}, Case{60, 3}, Case{61, 9}, Case{100, 9}}) {
        Random::InitState(SeedForFirstDraw(1, 101, c.r));
        EXPECT_EQ(rules.GetNewBlockIndex(), c.index) << "r = " << c.r;
    }
}

TEST_F(Supply, WeightsSummingToThe32BitLimitStillDrawByWeight) {
    // Random::Range(1, sum + 1) overflowed here and always dealt the first row.
    SpawnRows({{3, 1, 0}, {9, INT32_MAX - 1, 0}});
    rules.CheckSpwanData(false);
    ASSERT_EQ(rules.sumSpwanPoint(), INT32_MAX);
    int nine = 0;
    // Shape 3 has one chance in 2,147,483,647 per draw, so twenty nines in a row are practically
    // certain.
    for (int i = 0; i < 20; ++i) nine += rules.GetNewBlockIndex() == 9;
    EXPECT_EQ(nine, 20);
}

TEST_F(Supply, NewGameUnlocksScoreZeroRowsSilently) {
    // A leftover score must be cleared before rows are unlocked, or rows above score 0 could open
    // at the start.
    G().score = 999;
    rules.NewGame();
    const auto& rows = DataManager::table().spwanTables;
    // The expected figures come from the loaded table, so changed weights do not break the test.
    // It does need the score-zero rows to stand first.
    int32_t zeroRows = 0, sum = 0;
    while (zeroRows < (int32_t)rows.size() && rows[zeroRows].reach_score == 0)
        sum += rows[zeroRows++].probability;
    ASSERT_GE(zeroRows, 3);
    EXPECT_EQ(rules.spwanIndex(), zeroRows - 1);
    EXPECT_EQ(rules.sumSpwanPoint(), sum);
    EXPECT_EQ(G().score, 0);
    EXPECT_EQ(G().putCount, 0);
    EXPECT_FALSE(EventManager::IsEnableEvent());
    for (auto& s : G().slotData) {
        EXPECT_EQ(s->state, SLOT_STATE::PUT_ENABLE);
        ASSERT_TRUE(s->blockData.has_value());
        // Holds while the score-zero rows name shapes from 1 up to their own count.
        EXPECT_LE(s->blockData->index, zeroRows);
        EXPECT_NE(s->tileType, TILE_TYPE::NONE);
    }
    EXPECT_TRUE(rules.IsEmptyMapTile());
}

TEST_F(Supply, CrossingTwoRowsQueuesTwoEventsInRowOrder) {
    SpawnRows({{1, 10, 0}, {2, 10, 0}, {3, 5, 40}, {4, 5, 80}, {5, 5, 500}});
    rules.NewGame();
    EXPECT_FALSE(EventManager::IsEnableEvent());
    G().score = 100;  // passes 40 and 80 at once
    // NewGame has opened the first two rows, for a sum of 20. A score of 100 adds two rows of
    // weight 5, giving 30 and index 3, while the row at 500 stays locked.
    rules.CreateBlock(2);
    EXPECT_EQ(QueuedBlockIndexes(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(rules.spwanIndex(), 3);
    EXPECT_EQ(rules.sumSpwanPoint(), 30);
    // The score has not moved, so dealing again must not announce the same shapes twice.
    rules.CreateBlock(2);
    EXPECT_TRUE(QueuedBlockIndexes().empty());
}

TEST_F(Supply, ContinueAndResumeUnlockSilently) {
    SpawnRows({{1, 10, 0}, {2, 10, 50}});
    rules.NewGame();
    G().score = 60;
    rules.RetryGame();
    EXPECT_EQ(rules.spwanIndex(), 1);
    // A second manager starts with no unlocked rows of its own and has to rebuild its index from
    // the score of 60 in the shared game state.
    BlockGameManager resumed;
    resumed.Init();
    resumed.PlayGame();
    EXPECT_EQ(resumed.spwanIndex(), 1);
    EXPECT_FALSE(EventManager::IsEnableEvent());
}

TEST_F(Supply, DrawOfZeroOffersTheFirstShapeInsteadOfReadingOutside) {
    SpawnRows({{1, 10, 100}});  // nothing unlocked at score 0
    Debug::Capture log;
    rules.NewGame();
    // With no row unlocked the weight sum is 0 and the draw gives index 0. Table indexes start at
    // 1, so taking one off would point before the first shape.
    EXPECT_EQ(rules.GetNewBlockIndex(), 0);
    for (auto& s : G().slotData) {
        ASSERT_TRUE(s->blockData.has_value());
        EXPECT_EQ(s->blockData->index, Block(0).index);
    }
    EXPECT_TRUE(log.Contains("No block index = 0"));
}

TEST_F(Supply, OfferedCopySharesNoTileWithTheMaster) {
    rules.NewGame();
    SlotData& s = *G().slotData[0];
    ASSERT_TRUE(s.blockData.has_value());
    // The table index counts from 1, the position in the shape list from 0.
    size_t position = (size_t)s.blockData->index - 1;
    // If tiles were shared, stars put on one offer would show up in later offers of the same
    // shape.
    for (auto& t : s.blockData->tiles) t.isStar = true;
    for (const auto& t : Block(position).tiles) EXPECT_FALSE(t.isStar);
}

TEST_F(Supply, SeedingRatesAndStarLimit) {
    BlockData big = Block(37);  // nine tiles per draw
    auto count = [&](int draws, int& stars, int& coins, int& threes) {
        stars = coins = threes = 0;
        for (int i = 0; i < draws; ++i) {
            // A fresh copy per draw, because stars and coins left from the last round would be
            // counted again.
            BlockData copy = big;
            rules.SetTileCoin(copy);
            for (const auto& t : copy.tiles) {
                EXPECT_FALSE(t.isStar && t.coinType != COIN_TYPE::NONE);
                stars += t.isStar;
                coins += t.coinType != COIN_TYPE::NONE;
                threes += t.coinType == COIN_TYPE::THREE;
            }
        }
    };
    int stars, coins, threes;
    // No star needed: no star, and draws 0 to 5 all give coins (6 %).
    ASSERT_EQ(ConstellationManager::Instance().EnableStarCount(), 0);
    count(4000, stars, coins, threes);
    EXPECT_EQ(stars, 0);
    // 4000 draws of nine tiles make 36,000 samples. The tolerance is nearly five standard
    // deviations, wide enough for chance but too narrow for a rate off by one percent.
    EXPECT_NEAR(coins / 36000.0, 0.06, 0.006);
    EXPECT_NEAR(threes / (double)coins, 0.1, 0.03);

    // Plenty needed: 5 % stars, 1 % coins; the tile count grows with every star.
    OneConstellation(1, 1000000);
    int before = ConstellationManager::Instance().allTileStarCount();
    count(4000, stars, coins, threes);
    EXPECT_NEAR(stars / 36000.0, 0.05, 0.006);
    EXPECT_NEAR(coins / 36000.0, 0.01, 0.003);
    EXPECT_EQ(ConstellationManager::Instance().allTileStarCount(), before + stars);

    // Need 3 with none in play: exactly three stars are ever seeded.
    OneConstellation(1, 3);
    // 1800 tiles at 5 % would give about 90 stars without the limit, so a result of three shows
    // that the need is checked again as stars are placed.
    count(200, stars, coins, threes);
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(ConstellationManager::Instance().EnableStarCount(), 0);
}

TEST_F(Supply, RetryEmptiesBoardKeepsScoreComboAndTray) {
    rules.NewGame();
    Board({"11111111", "........", "...2....", "........", "........", "....3...", "........",
           "1......."});
    G().score = 321;
    G().combo = 4;
    std::array<int32_t, 3> offered;
    // The indexes are noted before the retry, since a newly dealt tray would sit in the same
    // slots.
    for (int i = 0; i < 3; ++i) offered[i] = G().slotData[i]->blockData->index;
    rules.RetryGame();
    EXPECT_TRUE(rules.IsEmptyMapTile());
    EXPECT_EQ(G().score, 321);
    EXPECT_EQ(G().combo, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(G().slotData[i]->blockData->index, offered[i]);
}

struct TutorialCase {
    TUTORIAL_TYPE step;
    int32_t blockIndex;  // table index of the offered shape
    TILE_TYPE colour;
    int32_t x, y;
    // Board cells the shape must fill. The drop position names the corner of the shape's grid, not
    // a filled cell: in the third case a drop at 2, 2 fills 3, 3 to 4, 4.
    std::vector<std::pair<int32_t, int32_t>> holes;
    int32_t stars;
    int32_t lines;
};

class Tutorial : public Supply, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(Tutorial, OnlyTheAcceptedDropFillsTheHolesAndClearsTheBoard) {
    const TutorialCase& c = GetParam();
    D().tutorial(c.step);
    rules.SetTutorial();
    EXPECT_EQ(G().slotData[0]->state, SLOT_STATE::EMPTY);
    EXPECT_EQ(G().slotData[2]->state, SLOT_STATE::EMPTY);
    SlotData& s = *G().slotData[1];
    ASSERT_EQ(s.state, SLOT_STATE::PUT_ENABLE);
    EXPECT_EQ(s.blockData->index, c.blockIndex);
    EXPECT_EQ(s.tileType, c.colour);

    int32_t stars = 0, empty = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) stars += G().Tile(x, y).isStar;
    EXPECT_EQ(stars, c.stars);
    for (auto [hx, hy] : c.holes) EXPECT_TRUE(G().Tile(hx, hy).IsEmpty());

    // The scan starts at -4 because a shape's grid may hang over the edge while its filled cells
    // are still on the board. Of the 144 positions exactly one may be accepted.
    for (int x = -4; x < 8; ++x)
        for (int y = -4; y < 8; ++y)
            EXPECT_EQ(rules.IsEnablePutBlockTutorial(x, y), x == c.x && y == c.y) << x << "," << y;
    ASSERT_TRUE(rules.IsEnablePutBlock(c.x, c.y, *s.blockData));
    rules.PutBlock(c.x, c.y, s);
    // PutBlock leaves full lines standing, so the colour of the filled holes can still be read
    // before RemoveLine clears them.
    for (auto [hx, hy] : c.holes) EXPECT_EQ(G().Tile(hx, hy).type, c.colour);
    const auto& lines = rules.GetRemoveLines(c.x, c.y, *s.blockData);
    // The enabled lines stand at the front of the result, so counting stops at the first disabled
    // entry.
    int32_t n = 0;
    while (n < 10 && lines[n].isEnable) ++n;
    EXPECT_EQ(n, c.lines);
    rules.RemoveLine(lines);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) empty += G().Tile(x, y).IsEmpty() && !G().Tile(x, y).isStar;
    EXPECT_EQ(empty, 64);
}

INSTANTIATE_TEST_SUITE_P(Steps, Tutorial,
                         ::testing::Values(TutorialCase{TUTORIAL_TYPE::TUTORIAL_01,
                                                        21,
                                                        TILE_TYPE::TYPE_02,
                                                        1,
                                                        2,
                                                        {{2, 4}, {3, 3}, {3, 4}, {4, 3}},
                                                        2,
                                                        3},
                                           TutorialCase{TUTORIAL_TYPE::TUTORIAL_02,
                                                        30,
                                                        TILE_TYPE::TYPE_01,
                                                        1,
                                                        1,
                                                        {{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}},
                                                        2,
                                                        4},
                                           TutorialCase{TUTORIAL_TYPE::TUTORIAL_03,
                                                        2,
                                                        TILE_TYPE::TYPE_02,
                                                        2,
                                                        2,
                                                        {{3, 3}, {3, 4}, {4, 3}, {4, 4}},
                                                        3,
                                                        4}));

TEST_F(Supply, TutorialBoardsMatchTheirPictures) {
    D().tutorial(TUTORIAL_TYPE::TUTORIAL_02);
    rules.SetTutorial();
    // The text lists the row y = 7 first. So the sixth string, with two gaps, is y = 2 and shows
    // the holes 3, 2 and 4, 2 of this step.
    auto rows = BoardText::Write(G());
    EXPECT_EQ(rows, (BoardText::Rows{"........", "........", "3333.333", "3333.333", "3333.333",
                                     "333..333", "........", "........"}));
    // Stars do not appear in the text, where both of these cells read as 3, so they are checked on
    // the tiles.
    EXPECT_TRUE(G().Tile(1, 2).isStar);
    EXPECT_TRUE(G().Tile(6, 3).isStar);
    D().tutorial(TUTORIAL_TYPE::TUTORIAL_END);
    rules.SetTutorial();
    EXPECT_TRUE(rules.IsEmptyMapTile());
    // 1, 1 is the accepted drop of the second step, so a target left over from it would show here.
    EXPECT_FALSE(rules.IsEnablePutBlockTutorial(1, 1));
}

}  // namespace
