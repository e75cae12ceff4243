/*
 * Checks the points, flags, counters and sounds of single placements, mostly by setting up a
 * board, offering one block and dropping it through the real controller. The expected values
 * follow one chain: tiles plus 10 when a line clears, a factor for the number of lines, 15 for a
 * gap or 10 for an edge, then the combo count. A perfect clear adds 300. Starting values such as
 * combo and putCount are written straight into the game data, so each test controls which parts
 * apply.
 */
#include <gtest/gtest.h>

#include "tests/core/GameFixture.h"

namespace {

using E = EXCLAMATION_TYPE;
using COIN_TYPE = TileData::COIN_TYPE;
using SFX = CoreLink::SFX_TYPE;
using DIR = RemoveLineData::REMOVE_DIRECTION;

// These are positions in the block list, as Offer expects, not block indexes.
constexpr size_t kSingle = 0;
constexpr size_t kBar4H = 10;
constexpr size_t kSquare3 = 37;

// Column 3 and row 5 full but for their crossing (3, 5).
const std::initializer_list<std::string_view> kCross = {
    "...1....", "...1....", "111.1111", "...1....", "...1....", "...1....", "...1....", "...1...."};

class Scoring : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartNewGame();
        // Lets the opening sequence finish, so that no start-up step interferes with the boards
        // the tests set up.
        Settle();
    }
    const PointData& DropOne(size_t shape, int32_t x, int32_t y) {
        Offer(0, shape);
        Drop(0, x, y);
        // A fatal assertion cannot be used in a function that returns a value, so a refused drop
        // is reported and the test goes on. Read the returned points before the next drop.
        EXPECT_TRUE(game->lastPut().accepted);
        return game->lastPut().point;
    }
};

// From one line on, the sum 4 + 10 = 14 is multiplied by 1, 2, 4, 12, 36 and 108. Without a line
// the 10 is left out and only the tiles count.
TEST(BasePoints, TableForFourTiles) {
    // n = 4: k lines give 4, 14, 28, 56, 168, 504, 1512.
    const int64_t expected[] = {4, 14, 28, 56, 168, 504, 1512};
    SlotData slot(0);
    slot.blockData = BlockData{};
    slot.blockData->tiles.resize(4);
    GameManager gm;
    for (int k = 0; k <= 6; ++k) {
        BlockGameManager::RemoveLines lines{};
        for (int i = 0; i < k; ++i) lines[i] = {true, DIR::HORIZONTAL, i};
        // Starting at -1 proves that the count is written even when no line is removed.
        int32_t count = -1;
        EXPECT_EQ(gm.GetBasePoint(0, 0, slot, lines, count), expected[k]) << k;
        EXPECT_EQ(count, k);
    }
}

TEST_F(Scoring, SingleTileCrossIsAGapShot) {
    Board(kCross);
    const PointData& p = DropOne(kSingle, 3, 5);
    // (1 + 10) x 2 lines x 15 = 330. The board ends up empty, but this is the first placement, so
    // no perfect bonus is added.
    EXPECT_EQ(p.point, 330);
    EXPECT_EQ(p.removeLineCount, 2);
    EXPECT_EQ(p.exclamationType, E::REMOVE_LINE | E::GAP);
    EXPECT_EQ(G().score, 330);
    EXPECT_EQ(D().bestScore(), 330);
    EXPECT_EQ(CoreLink::PlayedSounds().back(), SFX::REMOVE_LINE);
}

TEST_F(Scoring, CornerIsAnEdgeShotNotAGap) {
    Board({"1.......", "1.......", "1.......", "1.......", "1.......", "1.......", "1.......",
           ".1111111"});
    const PointData& p = DropOne(kSingle, 0, 0);
    // Both lines lie on the border, so the factor is 10 instead of 15: (1 + 10) x 2 x 10 = 220.
    EXPECT_EQ(p.point, 220);
    EXPECT_EQ(p.exclamationType, E::REMOVE_LINE | E::EDGE);
}

TEST_F(Scoring, ThirdClearingPlacementInARowTriples) {
    // The bar completes row 2 and column 0: neither edge (row 2 is inside) nor gap.
    Board({"1.......", "1.......", "1.......", "1.......", "1.......", "....1111", "1.......",
           "1......."});
    // The drop raises the combo to 3 before it multiplies: (4 + 10) x 2 x 3 = 84.
    G().combo = 2;
    const PointData& p = DropOne(kBar4H, 0, 2);
    EXPECT_EQ(p.point, 84);
    EXPECT_EQ(p.exclamationType, E::REMOVE_LINE | E::COMBO);
    EXPECT_EQ(G().combo, 3);
    // Ten frames are about 0.17 s, enough to pass that delay.
    Frames(10);  // the announcement waits 0.1 s after the combo
    EXPECT_NE(
        std::find(CoreLink::PlayedSounds().begin(), CoreLink::PlayedSounds().end(), SFX::COMBO_02),
        CoreLink::PlayedSounds().end());
}

TEST_F(Scoring, PerfectOnlyFromTheFifthPlacement) {
    struct Case {
        int32_t before;
        int64_t point;
        E flags;
    };
    // The two cases are the fourth and fifth placement. Both empty the board, but only the fifth
    // adds 300 to the 14 points. A single border line does not count as an edge shot.
    for (Case c : {Case{3, 14, E::REMOVE_LINE}, Case{4, 314, E::REMOVE_LINE | E::PERFECT}}) {
        Board({"........", "........", "........", "........", "........", "........", "........",
               "1111...."});
        G().putCount = c.before;
        // The first case leaves a combo of 1, which would double the second case's points if it
        // were kept.
        G().combo = 0;
        const PointData& p = DropOne(kBar4H, 4, 0);
        EXPECT_EQ(p.point, c.point) << c.before;
        EXPECT_EQ(p.exclamationType, c.flags) << c.before;
    }
}

TEST_F(Scoring, NoClearScoresTilesAndBreaksTheCombo) {
    G().combo = 5;
    int64_t before = G().score;
    const PointData& p = DropOne(kSquare3, 0, 0);
    EXPECT_EQ(p.point, 9);
    EXPECT_EQ(p.exclamationType, E::NONE);
    EXPECT_EQ(G().combo, 0);
    EXPECT_EQ(G().score, before + 9);
    EXPECT_EQ(CoreLink::PlayedSounds().back(), SFX::PUT_BLOCK);
}

TEST_F(Scoring, CoinsAndCountersStopAtTheTopOfTheirRange) {
    // A balance near the 32-bit limit stays there instead of wrapping negative.
    Board(kCross);
    G().Tile(3, 0).coinType = COIN_TYPE::THREE;
    Offer(0, kSingle).blockData->tiles[0].coinType = COIN_TYPE::THREE;
    // Either coin alone would pass the limit, since 3 is more than the 2 still free.
    D().coin(INT32_MAX - 2);
    G().combo = ConstData::maxCombo;
    G().putCount = ConstData::maxPutCount;
    // Drop is called directly because DropOne would offer a new block and lose the coin placed on
    // this one.
    Drop(0, 3, 5);
    EXPECT_EQ(D().coin(), INT32_MAX);
    EXPECT_EQ(G().combo, ConstData::maxCombo);
    EXPECT_EQ(G().putCount, ConstData::maxPutCount);
    EXPECT_GT(G().score, 0);
}

TEST_F(Scoring, CrossingCoinPaysOnceAndStarCountsOnce) {
    OneConstellation(2, 1);
    ConstellationManager& cm = ConstellationManager::Instance();
    Board(kCross);
    G().Tile(3, 0).coinType = COIN_TYPE::ONE;  // on the column, not on the crossing
    SlotData& s = Offer(0, kSingle);
    s.blockData->tiles[0].coinType = COIN_TYPE::THREE;
    // Leaves the star on the board tile at (6, 5) as the only one this drop can collect.
    s.blockData->tiles[0].isStar = false;
    G().Tile(6, 5).isStar = true;
    int32_t coin = D().coin();
    Drop(0, 3, 5);
    // 1 from the column and 3 from the crossing. Counting the crossing once per line would give 7.
    EXPECT_EQ(D().coin(), coin + 4);
    EXPECT_EQ(game->lastPut().stars, 1);

    // A star carried by the block lands on the crossing: one star lit, not two.
    Board(kCross);
    Offer(0, kSingle).blockData->tiles[0].isStar = true;
    int32_t need = cm.needComplteStarCount();
    Drop(0, 3, 5);
    EXPECT_EQ(game->lastPut().stars, 1);
    EXPECT_EQ(cm.needComplteStarCount(), need - 1);
    auto& stars = D().currentConstellationData->starDatas;
    EXPECT_TRUE(stars[0]->isClear);
    EXPECT_TRUE(stars[1]->isClear);
}

TEST_F(Scoring, ComboCarriesIntoTheNextGame) {
    Board(kCross);
    DropOne(kSingle, 3, 5);
    EXPECT_EQ(G().combo, 1);
    // The controller reacts within this call, so the new game is already running on the next line.
    G().SetState(GAME_STATE::NEW_GAME);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    EXPECT_EQ(G().score, 0);
    Board(kCross);
    const PointData& p = DropOne(kSingle, 3, 5);
    // The second clear makes the combo 2, so 330 becomes 660. A combo of 1 changes nothing and
    // sets no flag.
    EXPECT_EQ(p.point, 660);
    EXPECT_EQ(p.exclamationType, E::REMOVE_LINE | E::GAP | E::COMBO);
}

TEST_F(Scoring, LongComboBeyond32BitsStaysExact) {
    // Ten other rows and columns are already full, yet only the six lines through the placed
    // square count.
    Board({"11111111", "11111111", "111...11", "111...11", "111...11", "11111111", "11111111",
           "11111111"});
    G().combo = 999999;  // this placement makes it 1,000,000
    G().score = 5;
    const PointData& p = DropOne(kSquare3, 3, 3);
    // Six lines: (9 + 10) x 4 x 27 = 2052 base, x 15 gap, x 1,000,000 combo.
    const int64_t expected = 2052LL * 15 * 1000000;
    EXPECT_GT(expected, INT32_MAX);
    EXPECT_EQ(p.point, expected);
    EXPECT_EQ(G().score, 5 + expected);
    EXPECT_EQ(D().bestScore(), 5 + expected);
}

}  // namespace
