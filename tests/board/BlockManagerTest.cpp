// The tray: block geometry, slot slides (refill and close-up after a placement), the ghost,
// tints, the held block's line preview, the idle hint and the held block's board cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/GameBlock.h"
#include "board/GameTile.h"
#include "engine/App.h"
#include "engine/SceneManager.h"
#include "tests/board/BoardSceneFixture.h"
#include "util/PoolingManager.h"

namespace {

// Distance between neighbouring tiles in local units; the expected positions below are cell
// offsets times this.
constexpr float kGap = 0.78f;

// MakeBlock also works out the bounds, from which the centre comes: (0.5, 0) for these two cells.
// The tests index tiles() in the order in which the cells are listed here.
const BlockData kDomino = MakeBlock({{0, 0}, {1, 0}});
const BlockData kEll = MakeBlock({{0, 0}, {0, 1}, {0, 2}, {1, 0}});
const BlockData kFive = MakeBlock({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
const BlockData kThree = MakeBlock({{0, 0}, {1, 0}, {2, 0}});

// The manager is a child of the scene root, so the scene owns it and the raw pointer is valid only
// until the base TearDown resets the scene.
class BlockManagerTest : public BoardSceneFixture {
  protected:
    void SetUp() override {
        BoardSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        blocks = root->AddChild<BlockManager>();
        blocks->Init();
        G().SetState(GAME_STATE::PLAY_FIRST);
    }
    // A full tray, slid in and at rest.
    void RestingTray() {
        Offer(0, kDomino, TILE_TYPE::TYPE_01);
        Offer(1, kEll, TILE_TYPE::TYPE_02);
        Offer(2, kFive, TILE_TYPE::TYPE_03);
        blocks->SetBlock();
        blocks->MoveSlot();
        // 30 frames are 0.5 s, longer than the 0.4 s slide, so the slots stand at -4.55, 0 and
        // 4.55 afterwards.
        Frames(30);
    }
    float SlotX(int i) const { return blocks->GetSlot(i)->localPosition().x; }

    BlockManager* blocks = nullptr;
};

TEST_F(BlockManagerTest, BlockTilesAndShadowsSitAroundTheBlocksCentre) {
    Offer(1, kEll, TILE_TYPE::TYPE_02);
    blocks->SetBlock(1);
    GameBlock* b = blocks->GetGameBlock(1);
    ASSERT_EQ(b->tiles().size(), 4u);
    ASSERT_EQ(b->shadowTiles().size(), 4u);
    // centre (0.5, 1): tile (1, 0) at (0.39, -0.78)
    GameTile* t = b->tiles()[3];
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.5f * kGap);
    EXPECT_FLOAT_EQ(t->localPosition().y, -1.0f * kGap);
    EXPECT_EQ(t->type(), TILE_TYPE::TYPE_02);
    GameTile* s = b->shadowTiles()[3];
    EXPECT_EQ(s->localPosition(), t->localPosition());
    EXPECT_EQ(s->type(), TILE_TYPE::SHADOW);
    EXPECT_EQ(s->shownSprite(), s->parts().tiles[4]);
    EXPECT_EQ(b->parent(), blocks->GetSlot(1));

    // Rebuilding recycles: the pool takes the old tiles back and hands them out again.
    Offer(1, kDomino);
    blocks->SetBlock(1);
    EXPECT_EQ(b->tiles().size(), 2u);
    // The L gives back 4 tiles and 4 shadows, and the domino takes 2 and 2 of them, which leaves 4
    // free.
    EXPECT_EQ(FreeTiles(), 4u);
    // Building the same block again returns 4 and takes 4. A higher or lower count would mean that
    // tiles leak or are created needlessly.
    blocks->SetBlock(1);
    EXPECT_EQ(FreeTiles(), 4u);

    // An empty slot shows nothing even with its block still set.
    G().slotData[1]->state = SLOT_STATE::EMPTY;
    blocks->SetBlock(1);
    EXPECT_TRUE(b->tiles().empty());
}

TEST_F(BlockManagerTest, RefillSlidesAllThreeInFromTwentyThreeUnitsRightInPointFourSeconds) {
    Offer(0, kDomino);
    Offer(1, kEll);
    Offer(2, kFive);
    // A straight line makes the position proportional to time, so the expected values can be
    // worked out by hand.
    blocks->animationCurveLastSlot = Util::AnimationCurve::Linear(0, 0, 1, 1);
    const float dt = 0.01f;
    // MoveSlot takes its first step inside the call, with the delta of the last frame. This frame
    // makes that delta dt and not whatever ran before.
    Frames(1, dt);
    blocks->SetBlock();
    EXPECT_FLOAT_EQ(SlotX(1), 23.0f);  // parked far right before the slide
    blocks->MoveSlot();
    // First step at once: one frame along the 0.4 s slide from slot + 23.
    EXPECT_NEAR(SlotX(0), -4.55f + 23 - 23 * dt / 0.4f, 1e-4f);
    EXPECT_NEAR(SlotX(2), 4.55f + 23 - 23 * dt / 0.4f, 1e-4f);
    // With the step at once this makes 36 steps, or 0.36 s. A tenth of the way is left, so slot 0
    // is near -2.25, clearly still moving. Six more steps reach 0.42 s, past the end.
    Frames(35, dt);
    EXPECT_GT(SlotX(0), -4.55f + 1.0f);
    Frames(6, dt);
    EXPECT_FLOAT_EQ(SlotX(0), -4.55f);
    EXPECT_FLOAT_EQ(SlotX(1), 0.0f);
    EXPECT_FLOAT_EQ(SlotX(2), 4.55f);
    EXPECT_FALSE(blocks->IsSliding(2));
}

TEST_F(BlockManagerTest, AfterSlotZeroIsUsedTheOthersCloseUpAndTheNewBlockEntersFromTheRight) {
    RestingTray();
    blocks->animationCurveLastSlot = Util::AnimationCurve::Linear(0, 0, 1, 1);
    // Taken before the sort, since GetGameBlock answers by slot and the views change slots below.
    GameBlock* view0 = blocks->GetGameBlock(0);
    GameBlock* view1 = blocks->GetGameBlock(1);
    GameBlock* view2 = blocks->GetGameBlock(2);

    // The data side: slot 0 emptied, moved to the end and refilled; the others shift left.
    auto& slots = G().slotData;
    // The array holds pointers, so the rotation moves only those and each SlotData keeps its
    // address. That is why a view can keep its data while its slot changes. The indices have to be
    // written again to match the new order.
    std::rotate(slots.begin(), slots.begin() + 1, slots.end());
    for (int i = 0; i < 3; ++i) slots[i]->slotIndex = i;
    Offer(2, kThree, TILE_TYPE::TYPE_01);

    const float dt = 0.01f;
    Frames(1, dt);
    // The argument is the slot that was used, as it was numbered before the rotation.
    blocks->SortBlock(0);
    EXPECT_EQ(blocks->GetGameBlock(0), view1);
    EXPECT_EQ(blocks->GetGameBlock(1), view2);
    EXPECT_EQ(blocks->GetGameBlock(2), view0);
    EXPECT_EQ(view1->parent(), blocks->GetSlot(0));
    EXPECT_EQ(view0->parent(), blocks->GetSlot(2));
    EXPECT_EQ(view1->slotData(), slots[0].get());  // the moved views keep their slot data
    EXPECT_EQ(view0->tiles().size(), 3u);          // the used view shows the new block
    EXPECT_EQ(view0->localPosition(), Vector3(0, 0, 0));

    // Each slides 4.55 left, the new one from 27.55, all in 0.4 s.
    const float step = dt / 0.4f;
    // step is 0.025. Slot 0 starts where the old slot 1 stood, at 0, and is at -0.11375 after one
    // step; the new block goes from 27.55 to 26.975.
    EXPECT_NEAR(SlotX(0), 0.0f - 4.55f * step, 1e-4f);
    EXPECT_NEAR(SlotX(1), 4.55f - 4.55f * step, 1e-4f);
    EXPECT_NEAR(SlotX(2), 27.55f - 23.0f * step, 1e-4f);
    Frames(35, dt);
    EXPECT_GT(SlotX(2), 4.55f + 1.0f);
    Frames(6, dt);
    EXPECT_FLOAT_EQ(SlotX(0), -4.55f);
    EXPECT_FLOAT_EQ(SlotX(1), 0.0f);
    EXPECT_FLOAT_EQ(SlotX(2), 4.55f);
}

TEST_F(BlockManagerTest, AfterTheLastSlotIsUsedOnlyTheNewBlockSlides) {
    RestingTray();
    // The used slot is already the last one, so the data needs no rotation, only a new block.
    Offer(2, kThree);
    blocks->SortBlock(2);
    EXPECT_FALSE(blocks->IsSliding(0));
    EXPECT_FALSE(blocks->IsSliding(1));
    EXPECT_TRUE(blocks->IsSliding(2));
    // The default curve is in use here, so the test asks only for a start far to the right, not
    // for an exact position.
    EXPECT_GT(SlotX(2), 20.0f);
}

TEST_F(BlockManagerTest, GhostKeepsOneTilePerBlockTileAtHalfAlpha) {
    Offer(0, kFive, TILE_TYPE::TYPE_03);
    blocks->ShowEnableBlock(2, 3, *G().slotData[0]);
    ASSERT_EQ(blocks->enableBlockTiles().size(), 5u);
    // The baseline for the reuse check: going from five ghost tiles to three must free exactly two
    // and create none.
    const size_t freeBefore = FreeTiles();

    Offer(0, kThree, TILE_TYPE::TYPE_02);
    blocks->ShowEnableBlock(4, 6, *G().slotData[0]);
    ASSERT_EQ(blocks->enableBlockTiles().size(), 3u);
    EXPECT_EQ(FreeTiles(), freeBefore + 2);
    GameTile* t = blocks->enableBlockTiles()[2];
    // The third cell is (2, 0) and the block stands at (4, 6), so the tile is in column 6, row 6.
    // Ghost tiles use plain board cells, without the centre offset of tray blocks.
    EXPECT_FLOAT_EQ(t->localPosition().x, 6 * kGap);
    EXPECT_FLOAT_EQ(t->localPosition().y, 6 * kGap);
    EXPECT_EQ(t->type(), TILE_TYPE::TYPE_02);
    EXPECT_EQ(t->color(), Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(blocks->rootEnableBlock()->activeSelf());

    blocks->HideEnableBlock();
    EXPECT_FALSE(blocks->rootEnableBlock()->activeSelf());
    EXPECT_EQ(blocks->enableBlockTiles().size(), 3u);  // kept for the next frame's ghost
}

TEST_F(BlockManagerTest, BlocksThatFitNowhereAreGreyedAndOnlyTheirTiles) {
    RestingTray();
    G().slotData[1]->state = SLOT_STATE::PUT_DISABLE;
    blocks->SetEnablePutBlock(1);
    GameBlock* b = blocks->GetGameBlock(1);
    for (GameTile* t : b->tiles()) EXPECT_EQ(t->color(), Color(0.5f, 0.5f, 0.5f, 1));
    // Only the block's own tiles carry the grey; the shadows must stay as they were in both
    // states.
    for (GameTile* t : b->shadowTiles()) EXPECT_EQ(t->color(), Color::white());

    G().slotData[1]->state = SLOT_STATE::PUT_ENABLE;
    blocks->SetEnablePutBlock(1);
    for (GameTile* t : b->tiles()) EXPECT_EQ(t->color(), Color::white());
}

TEST_F(BlockManagerTest, HeldBlockPreviewsTheTilesThatLandOnClearingLines) {
    RestingTray();
    GameBlock* b = blocks->GetGameBlock(1);  // the L: (0,0) (0,1) (0,2) (1,0)
    // The braces clear all entries, so lines[2] stays unset and ends the list. lines[3] names
    // column 2: if the scan ran past the gap, the tiles (0,0) and (0,2) would light up too.
    RemoveLineArray lines{};
    lines[0] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 3};    // x + t.x == 3
    lines[1] = {true, RemoveLineData::REMOVE_DIRECTION::HORIZONTAL, 4};  // y + t.y == 4
    lines[3] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 2};    // after the end
    // With the block at (2, 3), cell (1,0) lands in column 3 and cell (0,1) in row 4, so each of
    // them meets one of the two lines.
    b->ChangeRemoveableLine(2, 3, lines);
    const auto& parts = b->tiles()[0]->parts();
    EXPECT_EQ(b->tiles()[0]->shownSprite(), parts.tiles[2]);            // (0,0): row 3, column 2
    EXPECT_EQ(b->tiles()[1]->shownSprite(), parts.removeableTiles[2]);  // (0,1): row 4
    EXPECT_EQ(b->tiles()[2]->shownSprite(), parts.tiles[2]);            // (0,2): row 5
    EXPECT_EQ(b->tiles()[3]->shownSprite(), parts.removeableTiles[2]);  // (1,0): column 3
    b->ResetMapTileType();
    for (GameTile* t : b->tiles()) EXPECT_EQ(t->shownSprite(), parts.tiles[2]);
}

TEST_F(BlockManagerTest, IdleHintMovesTheInnerRootUntilStopped) {
    RestingTray();
    GameBlock* b = blocks->GetGameBlock(2);
    blocks->ShowNoTouchEffect(2);
    EXPECT_TRUE(b->isNoTouchEffect());
    EXPECT_FALSE(blocks->GetGameBlock(0)->isNoTouchEffect());
    // 8 frames are about 0.13 s, enough for the hint to have lifted the root by more than 0.1.
    Frames(8);
    EXPECT_GT(b->root()->localPosition().y, 0.1f);
    EXPECT_EQ(b->localPosition(), Vector3(0, 0, 0));  // the block itself stays in its slot

    blocks->StopNoTouchEffect();
    EXPECT_FALSE(b->isNoTouchEffect());
    EXPECT_EQ(b->root()->localPosition(), Vector3(0, 0, 0));
    // More frames after the stop show that no running animation moves the root again.
    Frames(8);
    EXPECT_EQ(b->root()->localPosition(), Vector3(0, 0, 0));
}

struct CellCase {
    const char* name;
    BlockData block;
    float localX;
    // The expected column, which may lie off the board.
    int32_t cellX;
};

// GetBlockCell is static and needs only a position and a block, so these cases run without an app
// or a scene.
class BlockCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(BlockCellTest, HeldPositionRoundsToTheNearestCellHalfToEven) {
    const CellCase& c = GetParam();
    PositionData p = BlockManager::GetBlockCell({c.localX, 0, 0}, c.block);
    // Expected even for the cells -2 and 1000, so isValid does not say that the cell is on the
    // board.
    EXPECT_TRUE(p.isValid);
    EXPECT_EQ(p.x, c.cellX) << c.name;
}

// (v + centerX) x 0.78 puts the block's cell v exactly there.
float At(float v, float centerX) {
    // At(1.5, 0.5) = 1.56; dividing by 0.78 and taking off the centre gives 1.5 again, an exact
    // tie between cells 1 and 2.
    return (v + centerX) * 0.78f;
}

// Ties go to the even cell: 0.5 to 0, 1.5 to 2, 2.5 to 2, -1.5 to -2. Away from ties, 0.7 / 0.78 -
// 0.5 is about 0.40 and gives 0. The last case must be limited to 1000, since 1e30 does not fit an
// int32_t.
INSTANTIATE_TEST_SUITE_P(
    Cells, BlockCellTest,
    ::testing::Values(CellCase{"domino at 1.0", kDomino, 1.0f, 1},
                      CellCase{"domino at 0.7", kDomino, 0.7f, 0},
                      CellCase{"domino half below 1", kDomino, At(0.5f, 0.5f), 0},
                      CellCase{"domino half below 2", kDomino, At(1.5f, 0.5f), 2},
                      CellCase{"single half below 3", MakeBlock({{0, 0}}), At(2.5f, 0), 2},
                      CellCase{"single half below 0", MakeBlock({{0, 0}}), At(-0.5f, 0), 0},
                      CellCase{"single half below -1", MakeBlock({{0, 0}}), At(-1.5f, 0), -2},
                      CellCase{"far off the board", kDomino, 1e30f, 1000}));

}  // namespace
