/*
 * Exercises the board rules of BlockGameManager: where a shape fits, which lines a drop completes,
 * when a hint is offered and how the tray closes up. The rules object is not handed a board; tests
 * write the shared in-game state through Board, Offer and Tile, and the rules read it from there.
 * Board text lists row 7 first and row 0 last, so y grows upward. Hand-drawn boards pin exact
 * answers, while random boards compare the scans with slower cell-by-cell recomputation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/BlockGameManager.h"
#include "tests/core/CoreFixture.h"

namespace {

using DIR = RemoveLineData::REMOVE_DIRECTION;
using SLOT_STATE = SlotData::SLOT_STATE;
using TILE_TYPE = TileData::TILE_TYPE;

// Shape positions in the block table used below.
constexpr size_t kSingle = 0;
constexpr size_t kSquareOffset = 1;  // 2 x 2 with tiles from (1, 1)
constexpr size_t kBar2H = 2;
constexpr size_t kBar4V = 11;
constexpr size_t kSquare3 = 37;

class Rules : public CoreFixture {
  protected:
    // The base fixture goes first so that the shared data is in place when Init runs. GoogleTest
    // builds a new fixture object for each test, so no state inside rules carries over.
    void SetUp() override {
        CoreFixture::SetUp();
        rules.Init();
    }
    BlockGameManager rules;
};

// A position is the shape's origin, not its first tile. With tiles at offsets 1 and 2, x = -1
// covers columns 0 and 1, and x = 5 covers 6 and 7; x = -2 would touch column -1 and x = 6 column
// 8.
TEST_F(Rules, OffsetShapeFitsAtNegativePosition) {
    const BlockData& b = Block(kSquareOffset);
    EXPECT_TRUE(rules.IsEnablePutBlock(-1, -1, b));
    EXPECT_FALSE(rules.IsEnablePutBlock(-2, -1, b));
    EXPECT_TRUE(rules.IsEnablePutBlock(5, 5, b));
    EXPECT_FALSE(rules.IsEnablePutBlock(6, 5, b));
    // An empty tile list has no tile that could lie outside, so even a far-off origin is not out
    // of the map.
    EXPECT_FALSE(rules.IsBlockOutOfMap(-50, 99, {}));
    PositionData first = rules.IsEnablePutBlockAnyMap(Offer(0, kSquareOffset));
    EXPECT_EQ(first, (PositionData{true, -1, -1}));
}

TEST_F(Rules, ScanIsColumnMajorByBoundingBoxCorner) {
    Board({"........", "........", "........", "........", "........", "........", "........",
           "1111111."});
    SlotData& s = Offer(0, kBar2H);
    const auto& all = rules.GetAllPutBlockData(s);
    // A horizontal bar of two fits with its left cell on columns 0..6 of rows 1..7; row 0
    // has a single free cell.
    ASSERT_FALSE(all.empty());
    // The scan starts at column 0 and goes up; (0, 0) is filled, so (0, 1) comes first.
    EXPECT_EQ(all.front(), (PositionData{true, 0, 1}));
    EXPECT_EQ(all.size(), 7u * 7u);
    // Strictly increasing x, then y, also rules out duplicates.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_TRUE(all[i - 1].x < all[i].x ||
                    (all[i - 1].x == all[i].x && all[i - 1].y < all[i].y));
    EXPECT_EQ(rules.IsEnablePutBlockAnyMap(s), all.front());
    EXPECT_TRUE(rules.GetAllPutBlockData(SlotData(1)).empty());
    EXPECT_FALSE(rules.IsEnablePutBlockAnyMap(SlotData(1)).isValid);
}

TEST_F(Rules, FitScansAgreeWithCellByCellTestsOnRandomBoards) {
    for (int board = 0; board < 300; ++board) {
        int fill = Random::Range(0, 100);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                G().Tile(x, y).type =
                    Random::Range(0, 100) < fill ? TILE_TYPE::TYPE_01 : TILE_TYPE::NONE;
        for (size_t shape = 0; shape < D().blocks.size(); ++shape) {
            SlotData& s = Offer(0, shape);
            std::vector<PositionData> expected;
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) {
                    // i and j are the lower-left corner of the bounding box; subtracting the
                    // minimum offsets gives the origin the rules expect. For the offset square,
                    // corner (0, 0) becomes (-1, -1). Corners too near the far edges are left for
                    // IsEnablePutBlock to reject.
                    int px = i - s.blockData->minX, py = j - s.blockData->minY;
                    if (rules.IsEnablePutBlock(px, py, *s.blockData))
                        expected.push_back({true, px, py});
                }
            ASSERT_EQ(rules.GetAllPutBlockData(s), expected)
                << "board " << board << " shape " << shape;
            // The single-result scan must return the first entry of the full list, or a default
            // PositionData when nothing fits.
            PositionData first = expected.empty() ? PositionData{} : expected.front();
            ASSERT_EQ(rules.IsEnablePutBlockAnyMap(s), first);
        }
    }
}

// The lines a drop completes, by laying the block on the board and testing each of its rows and
// columns cell by cell; the board is put back afterwards.
int LinesByTrial(BlockGameManager& rules, const SlotData& s, int32_t x, int32_t y) {
    // PutBlock writes to the shared board, so the whole board is copied here and put back before
    // returning; otherwise the next trial would start from a changed board.
    const auto before = DataManager::ingame().mapDatas;
    rules.PutBlock(x, y, s);
    const BlockData& b = *s.blockData;
    int n = 0;
    // Only columns and rows crossing the block's bounding box are tested, as a drop cannot
    // complete a line it does not touch.
    for (int32_t c = x + b.minX; c <= x + b.maxX; ++c) n += rules.IsLineFull(DIR::VERTICAL, c);
    for (int32_t r = y + b.minY; r <= y + b.maxY; ++r) n += rules.IsLineFull(DIR::HORIZONTAL, r);
    DataManager::ingame().mapDatas = before;
    // Capped because the line array under comparison has room for no more entries.
    return std::min(n, BlockGameManager::kRemoveLineCount);
}

// Boards mostly full, so that drops complete lines; a block without a colour fills nothing.
TEST_F(Rules, LineCountsOfEveryDropAgreeWithTrialPlacementsOnRandomBoards) {
    int withLines = 0;
    for (int board = 0; board < 200; ++board) {
        int fill = Random::Range(60, 100);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                G().Tile(x, y).type =
                    Random::Range(0, 100) < fill ? TILE_TYPE::TYPE_02 : TILE_TYPE::NONE;
        for (TILE_TYPE type : {TILE_TYPE::TYPE_01, TILE_TYPE::NONE})
            for (size_t shape = 0; shape < D().blocks.size(); ++shape) {
                SlotData& s = Offer(0, shape, type);
                // Held as a copy, so the list stays fixed while the loop below makes further calls
                // on rules.
                const std::vector<PositionData> fits = rules.GetAllPutBlockData(s);
                const auto& counted = rules.GetAllPutBlockLines(s);
                ASSERT_EQ(counted.size(), fits.size()) << "board " << board << " shape " << shape;
                for (size_t k = 0; k < fits.size(); ++k) {
                    const PositionData p = fits[k];
                    const int expected = LinesByTrial(rules, s, p.x, p.y);
                    withLines += expected > 0;
                    ASSERT_EQ(counted[k].position, p);
                    ASSERT_EQ(counted[k].lines, expected)
                        << "board " << board << " shape " << shape << " at " << p.x << "," << p.y;
                    // Enabled entries are packed at the front, so counting stops at the first
                    // disabled one; testing n first keeps the index inside the array.
                    const auto& lines = rules.CheckRemoveLine(p.x, p.y, s);
                    int n = 0;
                    while (n < BlockGameManager::kRemoveLineCount && lines[n].isEnable) ++n;
                    ASSERT_EQ(n, expected);
                }
            }
    }
    // Guards against an empty success: if hardly any drop completed a line, the counts would agree
    // at zero and prove little.
    EXPECT_GT(withLines, 1000);
}

TEST_F(Rules, ColumnThenRowAndCrossingCellCleared) {
    // Column 3 full except (3,5); row 5 full except (3,5).
    Board({"...1....", "...1....", "111.1111", "...1....", "...1....", "...1....", "...1....",
           "...1...."});
    SlotData& s = Offer(0, kSingle);
    rules.PutBlock(3, 5, s);
    // GetRemoveLines reads the board as it stands, so the block has to be put down first;
    // CheckRemoveLine does its own trial placement instead.
    const auto& lines = rules.GetRemoveLines(3, 5, *s.blockData);
    EXPECT_TRUE(lines[0].isEnable);
    EXPECT_EQ(lines[0].direcion, DIR::VERTICAL);
    EXPECT_EQ(lines[0].position, 3);
    EXPECT_TRUE(lines[1].isEnable);
    EXPECT_EQ(lines[1].direcion, DIR::HORIZONTAL);
    EXPECT_EQ(lines[1].position, 5);
    EXPECT_FALSE(lines[2].isEnable);
    // Column 3 and row 5 share (3, 5), which is therefore cleared twice and must still end up
    // empty.
    rules.RemoveLine(lines);
    EXPECT_TRUE(rules.IsEmptyMapTile());
}

TEST_F(Rules, PlacementWithoutLinesLeavesOnlyTheBlock) {
    Board({"........", "........", "........", "........", "........", "........", "1.......",
           "11......"});
    SlotData& s = Offer(0, kBar2H, TILE_TYPE::TYPE_03);
    rules.PutBlock(4, 4, s);
    // A disabled first entry means that no line was completed.
    EXPECT_FALSE(rules.GetRemoveLines(4, 4, *s.blockData)[0].isEnable);
    EXPECT_EQ(Row(4), "....33..");
    EXPECT_EQ(Row(1), "1.......");
    EXPECT_EQ(Row(0), "11......");
}

TEST_F(Rules, TrialPlacementRestoresEveryCell) {
    Board({"........", "........", "........", "........", "........", "........", "........",
           ".1111111"});
    G().Tile(0, 0).isStar = true;  // an empty cell may still carry a leftover star
    G().Tile(0, 0).coinType = TileData::COIN_TYPE::ONE;
    G().Tile(5, 0).coinType = TileData::COIN_TYPE::THREE;
    // The trial fills (0, 0), which holds a star and a coin, so restoring the type alone would not
    // be enough.
    auto before = G().mapDatas;
    SlotData& s = Offer(0, kSingle);
    const auto& lines = rules.CheckRemoveLine(0, 0, s);
    EXPECT_TRUE(lines[0].isEnable);
    EXPECT_EQ(lines[0].direcion, DIR::HORIZONTAL);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const TileData& a = before[x][y];
            const TileData& b = G().mapDatas[x][y];
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.coinType, b.coinType);
            EXPECT_EQ(a.isStar, b.isStar);
        }
}

TEST_F(Rules, LineArrayHoldsTenLinesOfAFullSpan) {
    // A 5 x 5 hole in a full board: a 5 x 5 shape would complete 10 lines. Build it from the
    // table shape with the largest span (3 x 3) and a full board around a 3 x 3 hole.
    Board({"11111111", "11111111", "111...11", "111...11", "111...11", "11111111", "11111111",
           "11111111"});
    SlotData& s = Offer(0, kSquare3);
    ASSERT_TRUE(rules.IsEnablePutBlock(3, 3, *s.blockData));
    const auto& lines = rules.CheckRemoveLine(3, 3, s);
    int n = 0;
    while (n < 10 && lines[n].isEnable) ++n;
    // Columns 3 to 5 take entries 0 to 2 and rows 3 to 5 take entries 3 to 5, which makes six.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(lines[0].position, 3);
    EXPECT_EQ(lines[3].direcion, DIR::HORIZONTAL);
}

TEST_F(Rules, HintOnlyWhenExactlyOneBlockFits) {
    // A 2 x 2 hole clears nothing wherever a single tile goes; the hole at (5, 5) clears a
    // row and a column, and the hint prefers it although it comes last in scan order.
    Board({"11111111", "11111111", "11111.11", "11111111", "11111111", "11111111", "..111111",
           "..111111"});
    // Offer leaves a slot placeable, so the blocks that do not fit are disabled by hand.
    Offer(0, kBar4V).state = SLOT_STATE::PUT_DISABLE;
    SlotData& one = Offer(1, kSingle);
    Offer(2, kSquare3).state = SLOT_STATE::PUT_DISABLE;
    GuideBlockData hint = rules.GetGuideBlock();
    ASSERT_EQ(hint.slotData, &one);
    EXPECT_EQ(hint.positionData, (PositionData{true, 5, 5}));

    // Without a clearing position the hint is one of the fitting positions.
    Board({"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "..111111",
           "..111111"});
    // Four cells qualify and which one is picked is left open, so the call is repeated and any
    // cell of the hole is accepted.
    for (int i = 0; i < 10; ++i) {
        hint = rules.GetGuideBlock();
        ASSERT_EQ(hint.slotData, &one);
        EXPECT_TRUE(hint.positionData.x <= 1 && hint.positionData.y <= 1);
    }

    Offer(0, kSingle);  // two placeable blocks: no hint
    EXPECT_EQ(rules.GetGuideBlock().slotData, nullptr);
    EXPECT_FALSE(rules.GetGuideBlock().positionData.isValid);
}

TEST_F(Rules, HintWithOneBlockLeftNeedsOneOrTwoPositions) {
    // An emptied slot no longer counts as a block left, unlike a disabled one. That brings in the
    // stricter limit on positions: the previous test got a hint with four fitting cells.
    G().slotData[0]->SetEmpty();
    G().slotData[2]->SetEmpty();
    SlotData& s = Offer(1, kSingle);
    EXPECT_EQ(rules.GetGuideBlock().slotData, nullptr);  // 64 positions
    Board({"11111111", "11111111", "11111111", "11111111", "11111111", "11111111", "11111111",
           "1111111."});
    EXPECT_EQ(rules.GetGuideBlock().slotData, &s);
    EXPECT_EQ(rules.GetGuideBlock().positionData, (PositionData{true, 7, 0}));
}

// The board is not consulted, so slot states must be up to date before asking. Disabled and empty
// slots both count as unplayable, and one placeable slot keeps the game going.
TEST_F(Rules, EndGameReadsSlotStatesOnly) {
    for (auto& s : G().slotData) s->state = SLOT_STATE::PUT_DISABLE;
    EXPECT_TRUE(rules.IsEndGame());
    for (auto& s : G().slotData) s->SetEmpty();
    EXPECT_TRUE(rules.IsEndGame());
    Offer(2, kSingle);
    EXPECT_FALSE(rules.IsEndGame());
}

TEST_F(Rules, IdleHintSlotIsAPlaceableOne) {
    // Nothing has been offered yet, so there is no candidate slot.
    EXPECT_EQ(rules.GetNoTouchEffectSlot(), nullptr);
    Offer(0, kSingle).state = SLOT_STATE::PUT_DISABLE;
    SlotData& b = Offer(2, kSingle);
    // Repeated because a pick that ignored the slot state could still land on slot 2 by chance.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rules.GetNoTouchEffectSlot(), &b);
}

TEST_F(Rules, SortBlockClosesUpAndRenumbers) {
    // Raw pointers identify the slot objects, which stay alive while their owning pointers change
    // places.
    SlotData* s0 = G().slotData[0].get();
    SlotData* s1 = G().slotData[1].get();
    SlotData* s2 = G().slotData[2].get();
    // The given slot moves to the end and the later ones shift down: s0, s1, s2 becomes s1, s2,
    // s0. Each slotIndex is rewritten to match its new place.
    rules.SortBlock(0);
    EXPECT_EQ(G().slotData[0].get(), s1);
    EXPECT_EQ(G().slotData[1].get(), s2);
    EXPECT_EQ(G().slotData[2].get(), s0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(G().slotData[i]->slotIndex, i);
    // The last slot is already at the end, so the order stays as it is.
    rules.SortBlock(2);
    EXPECT_EQ(G().slotData[2].get(), s0);
}

}  // namespace
