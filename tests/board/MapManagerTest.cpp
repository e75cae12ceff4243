// The board view: tile bookkeeping, fly-off, the sweeps and their timing, hint and tutorial
// cells. Frames are stepped by hand on a headless app (its renderer loads the real sprites).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "board/BoardTemplates.h"
#include "board/GameTile.h"
#include "board/MapManager.h"
#include "engine/AccessibilityOptions.h"
#include "engine/App.h"
#include "engine/SceneManager.h"
#include "tests/board/BoardSceneFixture.h"
#include "util/PoolingManager.h"

namespace {

using COIN_TYPE = TileData::COIN_TYPE;
// Distance between neighbouring cells in local units: cell (x, y) sits at (x * 0.78, y * 0.78), so
// the last column is at 5.46.
constexpr float kGap = 0.78f;

// Keeps the board data and its view apart: the fill and clear helpers change the data alone, and a
// test then calls the map to make the tiles follow. This lets a test hold old tiles on screen
// while the data already says something else.
class MapManagerTest : public BoardSceneFixture {
  protected:
    void SetUp() override {
        BoardSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        map = root->AddChild<MapManager>();
        // Every test therefore starts with 64 back tiles taken from the pool, which matters
        // wherever free tiles are counted.
        map->Init();
    }
    // Frames until the routine ends (bounded); answers the seconds it took.
    float RunToEnd(RoutineHandle& h, float dt) {
        float start = Time::time;
        // The frame limit stops a routine that never ends from hanging the run; the caller's check
        // on the time then fails instead.
        for (int i = 0; i < 10000 && h.IsRunning(); ++i) Frames(1, dt);
        return Time::time - start;
    }
    static void Fill(int x, int y, TILE_TYPE type = TILE_TYPE::TYPE_01) {
        G().Tile(x, y).type = type;
    }
    static void FillAll() {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) Fill(x, y);
    }
    static void ClearAll() {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) G().Tile(x, y).Clear();
    }
    // Counts the cells that hold a tile. A tile flying off has already left its cell, so it is not
    // included.
    int ShownTiles() const {
        int n = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) n += map->GetTile(x, y) ? 1 : 0;
        return n;
    }
    static size_t Count(SFX s) { return Played(s); }

    MapManager* map = nullptr;
};

TEST_F(MapManagerTest, InitLaysOutSixtyFourBackTilesOnceEvenWhenCalledTwice) {
    // The set-up made the first call, so this is the second one.
    map->Init();
    ASSERT_EQ(map->backTiles().size(), 64u);
    GameTile* last = map->backTiles().back();
    EXPECT_EQ(last->x, 7);
    EXPECT_EQ(last->y, 7);
    EXPECT_FLOAT_EQ(last->localPosition().x, 7 * kGap);
    EXPECT_FLOAT_EQ(last->localPosition().y, 7 * kGap);
    EXPECT_EQ(last->shownSprite(), last->parts().mapBackTile);
    // The second Init parked the first board instead of stacking another one.
    EXPECT_EQ(FreeTiles(), 0u);
}

TEST_F(MapManagerTest, SetMapOnFullBoardFliesAllTilesOffWithOneTripleSound) {
    FillAll();
    map->SetMap(false);
    ASSERT_EQ(ShownTiles(), 64);
    EXPECT_EQ(Count(SFX::REMOVE_LINE_TRIPLE), 0u);

    ClearAll();  // the continue empties the board, then the view follows with the effect
    // The old tiles leave their cells within this call, and the emptied data gives nothing to
    // build in their place.
    map->SetMap(true);
    EXPECT_EQ(ShownTiles(), 0);
    EXPECT_EQ(map->flyingTileCount(), 64u);
    // One sound for the whole board, not one for each of the 64 tiles.
    EXPECT_EQ(Count(SFX::REMOVE_LINE_TRIPLE), 1u);

    // Every tile falls out of view and goes back to the pool by itself.
    Frames(150);
    EXPECT_EQ(map->flyingTileCount(), 0u);
    // The 64 back tiles are still in use, so the free ones are exactly those that flew.
    EXPECT_EQ(FreeTiles(), 64u);
}

TEST_F(MapManagerTest, SetMapRebuildsFromDataAndKeepsCellsFreeDuringTheFlight) {
    Fill(0, 0, TILE_TYPE::TYPE_02);
    Fill(4, 6, TILE_TYPE::TYPE_03);
    G().Tile(4, 6).coinType = COIN_TYPE::THREE;
    G().Tile(4, 6).isStar = true;
    map->SetMap(false);
    GameTile* old = map->GetTile(4, 6);
    ASSERT_NE(old, nullptr);
    // Tile sprites are indexed by the type's own number, so TYPE_03 is at 3, while coin sprites
    // start one lower and THREE is at 2.
    EXPECT_EQ(old->shownSprite(), old->parts().tiles[3]);
    EXPECT_EQ(old->shownCoin(), old->parts().coins[2]);
    EXPECT_TRUE(old->isStarShown());

    // Same data with the effect: the old tiles fly, new ones take their cells at once.
    map->SetMap(true);
    EXPECT_EQ(map->flyingTileCount(), 2u);
    ASSERT_NE(map->GetTile(4, 6), nullptr);
    // The old tile is still in flight and must not be handed out again, so the cell needs a
    // different one even though the data is the same.
    EXPECT_NE(map->GetTile(4, 6), old);
    EXPECT_EQ(map->GetTile(4, 6)->coinType(), COIN_TYPE::THREE);
    EXPECT_EQ(map->GetTile(0, 0)->type(), TILE_TYPE::TYPE_02);
    EXPECT_EQ(ShownTiles(), 2);
}

TEST_F(MapManagerTest, ClearedTileSpinsRisesToItsTopPointAndFadesByItsHeight) {
    Fill(2, 0);
    G().Tile(2, 0).coinType = COIN_TYPE::ONE;
    G().Tile(2, 0).isStar = true;
    map->SetMap(false);
    GameTile* tile = map->GetTile(2, 0);
    const Vector3 start = tile->localPosition();
    // The world height is kept as well as the local start, because the length of the fade depends
    // on it.
    const float worldY = tile->position().y;
    // The cell is free as soon as this returns. The tile moves to the removal root and drops its
    // coin and star before it starts to fly.
    map->RemoveTileWithEffect(2, 0);

    EXPECT_EQ(map->GetTile(2, 0), nullptr);
    EXPECT_EQ(tile->parent(), map->rootRemoveTile());
    EXPECT_EQ(tile->shownCoin(), nullptr);
    EXPECT_FALSE(tile->isStarShown());
    EXPECT_TRUE(tile->isSpinning());

    const float dt = 0.01f;
    Frames(29, dt);  // 0.29 s: still rising, not yet fading
    EXPECT_FLOAT_EQ(tile->color().a, 1.0f);
    // At that speed 0.29 s makes about 104 degrees, safely past 90.
    EXPECT_GT(tile->parts().root->localEulerAngles().z, 90.0f);  // 360 degrees a second
    Frames(1, dt);                                               // p = 1 at 0.3 s: the top point
    EXPECT_NEAR(tile->localPosition().y, start.y + 1.56f, 2e-3f);
    // The top point is two cells up (1.56) and one cell sideways (0.78). The absolute value
    // accepts a flight to either side.
    EXPECT_NEAR(std::fabs(tile->localPosition().x - start.x), 0.78f, 2e-3f);

    // Fade to transparent over (world y + 6.4) x 0.125 seconds after the 0.3 s delay.
    const float fadeTime = (worldY + 6.4f) * 0.125f;
    // Half the fade, rounded to whole frames. A linear fade stands near 0.5 there, and the
    // tolerance covers the rounding.
    int half = (int)std::lround(fadeTime * 0.5f / dt);
    Frames(half, dt);
    EXPECT_NEAR(tile->color().a, 0.5f, 0.03f);

    for (int i = 0; i < 300 && map->flyingTileCount() > 0; ++i) Frames(1, dt);
    EXPECT_EQ(map->flyingTileCount(), 0u);
    EXPECT_FALSE(tile->isSpinning());
    EXPECT_LE(tile->position().y, -10.0f);
}

TEST_F(MapManagerTest, WithLessMotionNoFrameOfAClearMovesATile) {
    FillAll();
    map->SetMap(false);
    // Tiles are remembered by pointer with their starting place, since removed ones can no longer
    // be found through their cells.
    std::vector<std::pair<GameTile*, Vector3>> before;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            before.emplace_back(map->GetTile(x, y), map->GetTile(x, y)->position());
    RemoveLineArray lines{};
    lines[0] = {true, RemoveLineData::REMOVE_DIRECTION::HORIZONTAL, 2};
    lines[1] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 5};
    // The full-motion pass is the control: it shows that the measurement does notice movement, so
    // a still result in the first pass means something.
    for (bool reduced : {true, false}) {
        SCOPED_TRACE(reduced ? "less motion" : "full motion");
        AccessibilityOptions::SetReducedMotion(reduced);
        // The first pass took 15 tiles off, so the board is rebuilt and the starting places are
        // read again.
        if (!reduced) {
            ClearAll();
            FillAll();
            map->SetMap(false);
            before.clear();
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    before.emplace_back(map->GetTile(x, y), map->GetTile(x, y)->position());
        }
        map->RemoveLine(lines);
        bool moved = false;
        for (int f = 0; f < 120 && map->flyingTileCount() > 0; ++f) {
            Frames(1);
            // A tile that has gone inactive is skipped, because where it is parked says nothing
            // about the motion on screen.
            for (auto& [tile, start] : before)
                if (tile->activeInHierarchy() && (tile->position() - start).xy().Length() > 1e-4f)
                    moved = true;
        }
        EXPECT_EQ(moved, !reduced);
        if (reduced) {
            EXPECT_EQ(map->flyingTileCount(), 0u) << "faded out within two seconds";
        }
    }
    // The option is global and would otherwise change how later tests animate.
    AccessibilityOptions::ResetForTests();
}

TEST_F(MapManagerTest, RemoveLineClearsEveryCellOfEachEnabledLineUpToTheFirstDisabled) {
    FillAll();
    map->SetMap(false);
    // Entries left untouched stay disabled. Index 2 is therefore the end of the list, and the
    // enabled entry at index 3 must be ignored.
    RemoveLineArray lines{};
    lines[0] = {true, RemoveLineData::REMOVE_DIRECTION::HORIZONTAL, 2};
    lines[1] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 5};
    lines[3] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 0};  // after the end
    map->RemoveLine(lines);
    // Row 2 and column 5 share cell (5, 2), so 8 + 8 - 1 = 15 tiles go and 49 stay.
    EXPECT_EQ(ShownTiles(), 64 - 15);
    EXPECT_EQ(map->GetTile(0, 2), nullptr);
    EXPECT_EQ(map->GetTile(5, 7), nullptr);
    EXPECT_NE(map->GetTile(0, 3), nullptr);
    EXPECT_EQ(map->flyingTileCount(), 15u);
}

TEST_F(MapManagerTest, RemoveablePreviewMarksOnlyTheEnabledLinesAndResets) {
    for (int x = 0; x < 8; ++x) Fill(x, 3);
    Fill(5, 0);
    Fill(0, 0);
    map->SetMap(false);
    RemoveLineArray lines{};
    lines[0] = {true, RemoveLineData::REMOVE_DIRECTION::HORIZONTAL, 3};
    lines[1] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 5};
    lines[3] = {true, RemoveLineData::REMOVE_DIRECTION::VERTICAL, 0};  // after the end
    // The type passed here picks the preview sprite for the marked lines, whatever type the tiles
    // have themselves: TYPE_01 tiles show the sprite at index 2.
    map->ChangeRemoveableLine(lines, TILE_TYPE::TYPE_02);

    const auto& parts = map->GetTile(1, 3)->parts();
    EXPECT_EQ(map->GetTile(1, 3)->shownSprite(), parts.removeableTiles[2]);
    EXPECT_EQ(map->GetTile(5, 0)->shownSprite(), parts.removeableTiles[2]);
    // Column 0 is named only by the entry after the end, so this tile keeps its normal look.
    EXPECT_EQ(map->GetTile(0, 0)->shownSprite(), parts.tiles[1]);
    // If both sprites were the same, the checks before and after this one would prove nothing.
    ASSERT_NE(parts.removeableTiles[2], parts.tiles[1]);

    map->ResetMapTileType();
    EXPECT_EQ(map->GetTile(1, 3)->shownSprite(), parts.tiles[1]);
    EXPECT_EQ(map->GetTile(5, 0)->shownSprite(), parts.tiles[1]);
}

TEST_F(MapManagerTest, FirstEffectSweepsDownWaitingOnlyAfterFilledRows) {
    Fill(1, 6);
    Fill(2, 4);
    map->SetMap(false);
    GameTile* oldRow4 = map->GetTile(2, 4);
    // Only the data is emptied; the tiles of the old board, including the one in row 4, stay on
    // screen until the sweep reaches them.
    ClearAll();
    Fill(1, 6);
    Fill(3, 6);
    Fill(6, 2);

    const float dt = 0.005f;
    Frames(1, dt);
    // The routine runs up to its first wait inside this call, so row 6 can be checked without
    // stepping a frame.
    RoutineHandle h = map->StartRoutine(map->ShowFirstEffect());
    // Row 6 comes at once, fading in from transparent.
    ASSERT_NE(map->GetTile(1, 6), nullptr);
    EXPECT_NEAR(map->GetTile(3, 6)->color().a, 0.0f, 0.02f);
    EXPECT_EQ(map->GetTile(2, 4), oldRow4);
    EXPECT_EQ(map->GetTile(6, 2), nullptr);

    // Row 2 follows 0.05 s later (the empty rows 5 to 3 cost nothing).
    float start = Time::time;
    while (!map->GetTile(6, 2)) Frames(1, dt);
    float waited = Time::time - start;
    EXPECT_GE(waited, 0.05f - 1e-4f);
    EXPECT_LT(waited, 0.05f + dt + 1e-4f);
    // The old tile of the emptied row 4 flew off as the sweep passed it.
    EXPECT_EQ(map->GetTile(2, 4), nullptr);
    EXPECT_EQ(oldRow4->parent(), map->rootRemoveTile());

    float total = RunToEnd(h, dt) + waited;
    // Rows 6 and 2 are filled and each is followed by a wait of 0.05 s, the last one included,
    // which makes 0.10 s in total.
    EXPECT_NEAR(total, 0.10f, 2 * dt + 1e-4f);

    // The fade takes 0.5 s and ends exactly on opaque white.
    GameTile* tile = map->GetTile(6, 2);
    EXPECT_LT(tile->color().a, 1.0f);
    // 0.5 s is 100 frames at this step; the two extra ones absorb rounding in the summed time.
    Frames((int)(0.5f / dt) + 2, dt);
    EXPECT_EQ(tile->color(), Color::white());
}

struct DimCase {
    const char* name;
    bool isEnd;
    float alpha;
};

class MapManagerDimTest : public MapManagerTest, public ::testing::WithParamInterface<DimCase> {};

// The sweep lasts 1.3 s in all, shared equally between the rows that have tiles. The continue and
// end sweeps share this timing and differ in the alpha they fade to.
TEST_P(MapManagerDimTest, DimSweepWaitsAThirteenthOfASecondSplitOverTheShownRows) {
    const DimCase c = GetParam();
    const int rows[] = {7, 5, 2, 0};  // four shown rows: 1.3 / 4 = 0.325 s each
    for (int y : rows) {
        Fill(0, y);
        Fill(7, y);
    }
    map->SetMap(false);

    const float dt = 0.005f;
    Frames(1, dt);
    const float t0 = Time::time;
    RoutineHandle h = map->StartRoutine(c.isEnd ? map->ShowEndEffect() : map->ShowContinueEffect());
    // -1 marks a row whose fade has not been seen yet; the first time its tile drops below full
    // alpha is stored once.
    float started[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 2000 && h.IsRunning(); ++i) {
        // Looking before the frame is stepped catches row 7 at time 0, since its fade begins as
        // the routine is started.
        for (int k = 0; k < 4; ++k)
            if (started[k] < 0 && map->GetTile(7, rows[k])->color().a < 1.0f)
                started[k] = Time::time - t0;
        Frames(1, dt);
    }
    for (int k = 0; k < 4; ++k) {
        // Each wait may end up to one frame late, never early.
        EXPECT_GE(started[k], 0.325f * k - 1e-4f) << c.name << " row " << rows[k];
        // Late frames add up from row to row, so the allowance grows with k: the last row has to
        // start between 0.975 and 0.995 s.
        EXPECT_LT(started[k], 0.325f * k + (k + 1) * dt) << c.name << " row " << rows[k];
    }
    // The last row is followed by its share of the wait too, so the routine ends at 4 * 0.325 s
    // and not at 0.975 s.
    EXPECT_GE(Time::time - t0, 1.3f - 1e-4f) << c.name;
    EXPECT_LT(Time::time - t0, 1.3f + 5 * dt) << c.name;
    // The last row's fade is still running when the sweep ends; 110 frames give it another 0.55 s.
    Frames(110, dt);
    EXPECT_EQ(map->GetTile(0, 0)->color(), Color(1, 1, 1, c.alpha)) << c.name;
    EXPECT_EQ(map->GetTile(7, 7)->color(), Color(1, 1, 1, c.alpha)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, MapManagerDimTest,
                         ::testing::Values(DimCase{"continue", false, 0.6f},
                                           DimCase{"end", true, 0.2f}));

TEST_F(MapManagerTest, DimSweepOnAnEmptyBoardEndsAtOnce) {
    RoutineHandle h = map->StartRoutine(map->ShowContinueEffect());
    // No frame has been stepped, so without any shown row the routine has to finish inside the
    // call that starts it.
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(MapManagerTest, RestartedFadeStartsFromTheCurrentTint) {
    Fill(3, 3);
    map->SetMap(false);
    GameTile* tile = map->GetTile(3, 3);
    const float dt = 0.01f;
    Frames(1, dt);
    tile->FadeColor(Color(1, 1, 1, 0.2f), 1.0f, 0);
    // The call itself makes the first step, so 49 frames bring it to 50 of 100: 1 - 0.8 * 0.5 =
    // 0.6.
    Frames(49, dt);  // 50 steps: halfway
    const float mid = tile->color().a;
    EXPECT_NEAR(mid, 0.6f, 0.01f);

    tile->FadeColor(Color::white(), 1.0f, 0);
    // The first step of the new fade is one frame along from where the old one stood.
    EXPECT_NEAR(tile->color().a, mid + (1 - mid) * dt, 1e-4f);
    Frames(10, dt);
    EXPECT_GT(tile->color().a, mid);
    // Eleven steps give about 0.644. An old fade still running beside the new one would pull the
    // tint down instead.
    EXPECT_LT(tile->color().a, 0.7f);
    Frames(100, dt);
    EXPECT_EQ(tile->color(), Color::white());
}

TEST_F(MapManagerTest, HintKeepsExactlyOneGuideTilePerBlockTile) {
    BlockData five = MakeBlock({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    BlockData four = MakeBlock({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    map->SetGuideTile(true, {true, 1, 2}, &five);
    ASSERT_EQ(map->guideTiles().size(), 5u);
    EXPECT_TRUE(map->rootGuideTile()->activeSelf());
    // The fifth block tile (4, 0) placed at (1, 2) lands on cell (5, 2).
    EXPECT_FLOAT_EQ(map->guideTiles()[4]->localPosition().x, 5 * kGap);
    EXPECT_FLOAT_EQ(map->guideTiles()[4]->localPosition().y, 2 * kGap);
    const size_t freeBefore = FreeTiles();

    map->SetGuideTile(true, {true, 5, 5}, &four);
    ASSERT_EQ(map->guideTiles().size(), 4u);
    // The smaller block needs one tile fewer, and the spare one goes back to the pool.
    EXPECT_EQ(FreeTiles(), freeBefore + 1);
    GameTile* g = map->guideTiles()[3];
    EXPECT_EQ(g->parent(), map->rootGuideTile());
    EXPECT_FLOAT_EQ(g->localPosition().x, 6 * kGap);
    EXPECT_FLOAT_EQ(g->localPosition().y, 6 * kGap);
    EXPECT_EQ(g->shownSprite(), g->parts().guideTile);
    EXPECT_TRUE(g->isPulsing());
    // The pulse starts from transparent and brightens.
    Frames(30);
    EXPECT_GT(g->color().a, 0.3f);
    EXPECT_LT(g->color().a, 0.7f);

    // Hiding needs neither a place nor a block, so an invalid position and a null pointer are
    // accepted here.
    map->SetGuideTile(false, PositionData::Invalid(), nullptr);
    EXPECT_FALSE(map->rootGuideTile()->activeSelf());
}

struct TutorialCase {
    // The cells are listed in the order in which the map creates its target tiles, because the
    // test compares them index by index.
    TUTORIAL_TYPE step;
    std::vector<std::pair<int, int>> cells;
};

class MapManagerTutorialTest : public MapManagerTest,
                               public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(MapManagerTutorialTest, TargetsCoverTheStepsCellsAndAllReturnToThePool) {
    const TutorialCase& c = GetParam();
    // The map takes its target cells from the stored step, so this has to be set before the guide
    // is shown.
    D().tutorial(c.step);
    map->SetTutorialGuide(true);
    ASSERT_EQ(map->guideTiles().size(), c.cells.size());
    EXPECT_TRUE(map->rootTutorialTile()->activeSelf());
    for (size_t i = 0; i < c.cells.size(); ++i) {
        GameTile* t = map->guideTiles()[i];
        EXPECT_FLOAT_EQ(t->localPosition().x, c.cells[i].first * kGap);
        EXPECT_FLOAT_EQ(t->localPosition().y, c.cells[i].second * kGap);
        EXPECT_EQ(t->shownSprite(), t->parts().tutorialTile);
    }
    // Hiding the hint (the flow does so after each step's sweep) leaves the targets shown.
    map->SetGuideTile(false, PositionData::Invalid(), nullptr);
    // The targets share the guide tile list with the hint but hang under a root of their own,
    // which hiding the hint does not touch.
    EXPECT_TRUE(map->guideTiles()[0]->activeInHierarchy());

    const size_t freeBefore = FreeTiles();
    map->SetTutorialGuide(false);
    EXPECT_TRUE(map->guideTiles().empty());
    EXPECT_FALSE(map->rootTutorialTile()->activeSelf());
    EXPECT_EQ(FreeTiles(), freeBefore + c.cells.size());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MapManagerTutorialTest,
    ::testing::Values(TutorialCase{TUTORIAL_TYPE::TUTORIAL_01, {{2, 4}, {3, 4}, {3, 3}, {4, 3}}},
                      TutorialCase{TUTORIAL_TYPE::TUTORIAL_02,
                                   {{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}},
                      TutorialCase{TUTORIAL_TYPE::TUTORIAL_03, {{3, 3}, {3, 4}, {4, 3}, {4, 4}}}));

TEST_F(MapManagerTest, PutBlockDrawsTheBlockInItsColourAndSkipsCellsOffTheBoard) {
    SlotData slot(0);
    slot.blockData = MakeBlock({{0, 0}, {1, 0}, {1, 1}});
    // Index 2 is the block tile (1, 1), so with the block put at (6, 6) the star shows up on cell
    // (7, 7).
    slot.blockData->tiles[2].isStar = true;
    slot.tileType = TILE_TYPE::TYPE_03;
    slot.state = SlotData::SLOT_STATE::PUT_ENABLE;
    map->PutBlock(6, 6, slot);
    EXPECT_EQ(map->GetTile(6, 6)->type(), TILE_TYPE::TYPE_03);
    EXPECT_TRUE(map->GetTile(7, 7)->isStarShown());
    EXPECT_EQ(ShownTiles(), 3);

    // Here the block covers (7, 7), (8, 7) and (8, 8), and just the first of them exists.
    map->PutBlock(7, 7, slot);  // two of its cells lie off the board
    EXPECT_EQ(ShownTiles(), 3);
    // The cell already shown is replaced, not stacked.
    EXPECT_EQ(map->rootTile()->childCount(), 3u);
}

TEST_F(MapManagerTest, ReleaseParksEveryTileIncludingTheOnesInFlight) {
    FillAll();
    map->SetMap(false);
    BlockData four = MakeBlock({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    map->SetGuideTile(true, {true, 0, 0}, &four);
    RemoveLineArray lines{};
    lines[0] = {true, RemoveLineData::REMOVE_DIRECTION::HORIZONTAL, 0};
    map->RemoveLine(lines);
    // Five frames leave the eight tiles of row 0 in mid-flight when the map is released.
    Frames(5);

    map->Release();
    EXPECT_EQ(ShownTiles(), 0);
    EXPECT_EQ(map->flyingTileCount(), 0u);
    EXPECT_TRUE(map->guideTiles().empty());
    EXPECT_TRUE(map->backTiles().empty());
    // 64 back tiles, 64 board tiles (the eight in flight among them) and 4 guide tiles, 132 in
    // all.
    EXPECT_EQ(FreeTiles(), 64u + 64u + 4u);
    Frames(120);  // the stopped flights never push twice
    EXPECT_EQ(FreeTiles(), 64u + 64u + 4u);
}

}  // namespace
