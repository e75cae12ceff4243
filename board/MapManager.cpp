/*
 * Keeps the visible board in step with the live game by moving pooled tiles between a grid of
 * cells, a few root nodes and the pool. Init empties everything and lays the background; SetMap,
 * PutTile and PutBlock then fill cells, and the removal methods empty them. A cell pointer is
 * cleared before its tile flies off, so from then on the tile is known only as a child of the
 * remove root. Hint and tutorial targets share one list of tiles, which is moved under whichever
 * root is being shown. The sweeps are routines that go row by row from the top and wait between
 * rows that hold tiles.
 */
#include "board/MapManager.h"

#include <algorithm>

#include "board/BoardTemplates.h"
#include "board/GameTile.h"
#include "core/CoreLink.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/AccessibilityOptions.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "util/Move.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"

namespace {

constexpr float kGap = ConstData::mapTileGap;
constexpr int32_t kLength = ConstData::mapLength;
// White with zero alpha: fading between this and white changes only the opacity, never the hue.
constexpr Color kClearWhite{1, 1, 1, 0};

// Fly-off of a cleared tile.
constexpr float kFlyTopHeight = 1.56f;  // two tile spacings up
constexpr float kFlySide = 0.78f;       // one tile spacing left or right
constexpr float kFlyArriveTime = 0.3f;
constexpr float kFlyFadeDelay = 0.3f;
constexpr float kStillFadeTime = 0.25f;
constexpr float kFlyFadeRate = 0.125f;  // seconds per world unit above the screen's bottom
constexpr float kScreenBottom = -6.4f;

// Board sweeps.
constexpr float kFirstFadeTime = 0.5f;
constexpr float kFirstRowWait = 0.05f;
constexpr float kDimFadeTime = 0.5f;
constexpr float kDimSweepTime = 1.3f;
constexpr float kContinueAlpha = 0.6f;
constexpr float kEndAlpha = 0.2f;

// Target cells of the tutorial steps.
constexpr int32_t kTutorial01[4][2] = {{2, 4}, {3, 4}, {3, 3}, {4, 3}};
// Pairs are x, y. SetTutorialGuide asks for five tiles for this step and four otherwise, so a
// change in a table's length must be matched there.
constexpr int32_t kTutorial02[5][2] = {{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}};
constexpr int32_t kTutorial03[4][2] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}};

Vector3 CellPosition(int32_t x, int32_t y) {
    return {x * kGap, y * kGap, 0};
}

// Gives null when the pool yields no tile, so callers check the result before using it.
GameTile* PopTile(Node* root, Vector3 localPosition) {
    GameTile* tile = PoolingManager::Instance()->PopItem<GameTile>();
    if (tile) Util::Transform::SetParent(tile, root, false, localPosition);
    return tile;
}

void PushTile(GameTile* tile) {
    PoolingManager::Instance()->PushItem<GameTile>(tile);
}

// The roots share one origin, so a CellPosition means the same spot under each of them and a tile
// can change root without new arithmetic.
Node* AddRoot(Node* parent, const char* name) {
    Node* n = parent->AddChild<Node>(name);
    n->SetLocalPosition(BoardLayout::kCellOrigin);
    return n;
}

}  // namespace

MapManager::MapManager() : Node("MapManager") {
    m_spriteRendererFrame = AddChild<SpriteRenderer>("BoardFrame");
    m_spriteRendererFrame->SetLocalPosition(BoardLayout::kBoardCenter);
    m_spriteRendererFrame->sortingOrder = BoardLayout::kOrderBoardFrame;
    m_transRootMapBack = AddRoot(this, "RootMapBack");
    m_transRootTile = AddRoot(this, "RootTile");
    m_transRootGuideTile = AddRoot(this, "RootGuideTile");
    m_transRootTutorialTile = AddRoot(this, "RootTutorialTile");
    m_transRootRemoveTile = AddRoot(this, "RootRemoveTile");
    m_transRootGuideTile->SetActive(false);
    m_transRootTutorialTile->SetActive(false);
    m_listGuideTile.reserve(8);
    m_listBackTile.reserve(kLength * kLength);
}

MapManager::~MapManager() = default;

bool MapManager::IsOnBoard(int32_t x, int32_t y) {
    return x >= 0 && x < kLength && y >= 0 && y < kLength;
}

// Null means either an empty cell or a position off the board. The removal methods rely on this to
// accept any coordinates.
GameTile* MapManager::GetTile(int32_t x, int32_t y) const {
    return IsOnBoard(x, y) ? m_mapTiles[x][y] : nullptr;
}

size_t MapManager::flyingTileCount() const {
    return m_transRootRemoveTile->childCount();
}

// Compares a version number each frame, so the redraw runs only after an option has changed.
void MapManager::Update() {
    if (m_accessVersion == AccessibilityOptions::version()) return;
    m_accessVersion = AccessibilityOptions::version();
    for (GameTile* back : m_listBackTile) back->SetMapBackTile();
    for (auto& column : m_mapTiles)
        for (GameTile* tile : column)
            if (tile) tile->SetTile();
}

void MapManager::Init() {
    if (!m_spriteRendererFrame->sprite) m_spriteRendererFrame->SetSprite("board_back");
    // A second Init (a scene restart without Release) must not stack a second board.
    Release();
    CreateBackTile();
}

void MapManager::CreateBackTile() {
    for (int32_t x = 0; x < kLength; ++x) {
        for (int32_t y = 0; y < kLength; ++y) {
            GameTile* tile = PopTile(m_transRootMapBack, CellPosition(x, y));
            // A failed pop leaves a gap and the loop goes on, so the list may hold fewer tiles
            // than the board has cells and its index must not be turned into a cell.
            if (!tile) continue;
            tile->x = x;
            tile->y = y;
            tile->SetMapBackTile();
            tile->SetSortingOrder(BoardLayout::kOrderBackTile);
            m_listBackTile.push_back(tile);
        }
    }
}

// Returns tiles from all four places they can be: cells, background list, guide list and the
// remove root. Pointers are dropped along with the tiles, because a pooled tile may be handed out
// again for another use.
void MapManager::Release() {
    for (auto& column : m_mapTiles) {
        for (GameTile*& tile : column) {
            if (tile) PushTile(tile);
            tile = nullptr;
        }
    }
    for (GameTile* tile : m_listBackTile) PushTile(tile);
    m_listBackTile.clear();
    for (GameTile* tile : m_listGuideTile) PushTile(tile);
    m_listGuideTile.clear();
    // Tiles in flight would otherwise freeze where they are.
    while (m_transRootRemoveTile->childCount() > 0) {
        // Takes child 0 each time, which relies on PushTile moving the tile out of this root. A
        // child of another type ends the loop, since it would otherwise stay at index 0 forever.
        auto* tile = dynamic_cast<GameTile*>(m_transRootRemoveTile->GetChild(0));
        if (!tile) break;
        PushTile(tile);
    }
}

void MapManager::SetMapTileColor(Color color) {
    for (auto& column : m_mapTiles)
        for (GameTile* tile : column)
            if (tile) tile->SetColor(color);
}

// Rebuilds every cell from the live game, not just those that differ. With the effect on, the old
// tile leaves its cell before PutTile runs, so PutTile finds nothing to remove and the flight goes
// on undisturbed.
void MapManager::SetMap(bool isShowRemoveEffect) {
    const IngameData& ingame = DataManager::ingame();
    for (int32_t x = 0; x < kLength; ++x) {
        for (int32_t y = 0; y < kLength; ++y) {
            if (isShowRemoveEffect)
                RemoveTileWithEffect(x, y);
            else
                RemoveTileWithOutEffect(x, y);
            const TileData& data = ingame.Tile(x, y);
            if (!data.IsEmpty()) PutTile(x, y, data.type, data.coinType, data.isStar);
        }
    }
    // Played once after the loop, not once per tile.
    if (isShowRemoveEffect) CoreLink::PlaySFX(CoreLink::SFX_TYPE::REMOVE_LINE_TRIPLE);
}

void MapManager::PutTile(int32_t x, int32_t y, TILE_TYPE type, COIN_TYPE coinType, bool isStar) {
    if (!IsOnBoard(x, y)) return;
    // Never leave an old tile behind without a cell.
    RemoveTileWithOutEffect(x, y);
    GameTile* tile = PopTile(m_transRootTile, CellPosition(x, y));
    // With no tile to be had the cell stays empty, so callers must look at the cell again before
    // using it, as ShowFirstEffect does.
    if (!tile) return;
    m_mapTiles[x][y] = tile;
    tile->SetData(x, y, type, coinType, isStar, Color::white());
    tile->SetSortingOrder(BoardLayout::kOrderBoardTile);
}

// The colour comes from the slot, while coin and star belong to each tile of the block. Tile
// positions are offsets from x, y: a block put at (3, 4) with a tile at (1, 0) fills cell (4, 4).
void MapManager::PutBlock(int32_t x, int32_t y, const SlotData& slotData) {
    if (!slotData.blockData) return;
    for (const TileData& t : slotData.blockData->tiles)
        PutTile(x + t.x, y + t.y, slotData.tileType, t.coinType, t.isStar);
}

void MapManager::ChangeRemoveableLine(const RemoveLineArray& removeLineDatas, TILE_TYPE type) {
    for (const RemoveLineData& line : removeLineDatas) {
        // Enabled lines must come first in the array, as the first disabled entry ends the list.
        if (!line.isEnable) break;
        for (int32_t i = 0; i < kLength; ++i) {
            bool vertical = line.direcion == RemoveLineData::REMOVE_DIRECTION::VERTICAL;
            // For a vertical line, position is the column and i runs up it; otherwise position is
            // the row. Empty cells on the line are skipped.
            GameTile* tile = vertical ? GetTile(line.position, i) : GetTile(i, line.position);
            if (tile) tile->SetRemoveableTile(type);
        }
    }
}

// Undoes ChangeRemoveableLine by giving each tile on the board its own sprite again.
void MapManager::ResetMapTileType() {
    for (auto& column : m_mapTiles)
        for (GameTile* tile : column)
            if (tile) tile->SetTile();
}

// Where a row and a column cross, the second line finds the cell already empty, so the shared tile
// flies off once.
void MapManager::RemoveLine(const RemoveLineArray& removeLineDatas) {
    for (const RemoveLineData& line : removeLineDatas) {
        if (!line.isEnable) break;
        bool vertical = line.direcion == RemoveLineData::REMOVE_DIRECTION::VERTICAL;
        for (int32_t i = 0; i < kLength; ++i) {
            if (vertical)
                RemoveTileWithEffect(line.position, i);
            else
                RemoveTileWithEffect(i, line.position);
        }
    }
}

void MapManager::RemoveTileWithEffect(int32_t x, int32_t y) {
    GameTile* tile = GetTile(x, y);
    if (!tile) return;
    // The cell is free at once, so a new tile may land there during the flight.
    m_mapTiles[x][y] = nullptr;
    // Under this root the tile can still be found by Release and flyingTileCount, now that no cell
    // points to it.
    tile->SetParent(m_transRootRemoveTile, true);
    tile->SetSortingOrder(BoardLayout::kOrderFlyingTile);
    tile->RemoveCoin();
    if (AccessibilityOptions::reducedMotion()) {
        // Less motion: the tile fades where it lies instead of flying off.
        tile->FadeColor(kClearWhite, kStillFadeTime, 0);
        // Timed to the same 0.25 seconds as the fade, so the tile goes back to the pool when it
        // has faded out.
        tile->Invoke([tile] { PushTile(tile); }, kStillFadeTime);
        return;
    }
    tile->SetRotate(true);
    // Higher tiles have farther to fall, so they fade more slowly.
    float fadeTime = (tile->position().y - kScreenBottom) * kFlyFadeRate;
    tile->FadeColor(kClearWhite, fadeTime, kFlyFadeDelay);
    float side = Random::Range(0, 2) == 0 ? -kFlySide : kFlySide;
    tile->StartRoutine(Util::Move::MoveParabolaTopPoint(tile, {side, kFlyTopHeight, 0},
                                                        kFlyArriveTime, false, [tile] {
                                                            // The spin is stopped before the tile is handed
                                                            // back, because after PushTile it may belong to
                                                            // another user.
                                                            tile->SetRotate(false);
                                                            PushTile(tile);
                                                        }));
}

void MapManager::RemoveTileWithOutEffect(int32_t x, int32_t y) {
    GameTile* tile = GetTile(x, y);
    if (!tile) return;
    m_mapTiles[x][y] = nullptr;
    PushTile(tile);
}

// Brings the shared list to count tiles and reuses those it already has. If the pool runs out the
// list stays shorter, so callers loop over the list and not over count. New tiles start at the
// root's origin and the caller places them.
void MapManager::ResizeGuideTiles(size_t count, Node* root) {
    while (m_listGuideTile.size() > count) {
        PushTile(m_listGuideTile.front());
        m_listGuideTile.erase(m_listGuideTile.begin());
    }
    // Kept tiles may belong to the other root; a hidden root must not hide them.
    for (GameTile* tile : m_listGuideTile) tile->SetParent(root, false);
    while (m_listGuideTile.size() < count) {
        GameTile* tile = PopTile(root, {0, 0, 0});
        if (!tile) break;
        m_listGuideTile.push_back(tile);
    }
}

void MapManager::SetGuideTile(bool isShow, PositionData positionData, const BlockData* blockData) {
    // Hiding only switches the root off. The tiles stay in the list for the next hint, and a
    // missing block counts as hidden.
    m_transRootGuideTile->SetActive(isShow && blockData);
    if (!isShow || !blockData) return;
    const auto& tiles = blockData->tiles;
    ResizeGuideTiles(tiles.size(), m_transRootGuideTile);
    for (size_t i = 0; i < m_listGuideTile.size(); ++i) {
        GameTile* tile = m_listGuideTile[i];
        tile->SetLocalPosition(
            CellPosition(positionData.x + tiles[i].x, positionData.y + tiles[i].y));
        tile->SetSortingOrder(BoardLayout::kOrderGuideTile);
        tile->SetGuideTile(false);
    }
}

void MapManager::SetTutorialGuide(bool isShow) {
    m_transRootTutorialTile->SetActive(isShow);
    if (!isShow) {
        // Unlike the hint, ending the tutorial guide gives the shared tiles back to the pool.
        for (GameTile* tile : m_listGuideTile) PushTile(tile);
        m_listGuideTile.clear();
        return;
    }
    TUTORIAL_TYPE step = DataManager::data().tutorial();
    ResizeGuideTiles(step == TUTORIAL_TYPE::TUTORIAL_02 ? 5 : 4, m_transRootTutorialTile);
    const int32_t(*cells)[2] = nullptr;
    switch (step) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            cells = kTutorial01;
            break;
        case TUTORIAL_TYPE::TUTORIAL_02:
            cells = kTutorial02;
            break;
        case TUTORIAL_TYPE::TUTORIAL_03:
            cells = kTutorial03;
            break;
        default:
            break;
    }
    for (size_t i = 0; i < m_listGuideTile.size(); ++i) {
        GameTile* tile = m_listGuideTile[i];
        tile->SetSortingOrder(BoardLayout::kOrderGuideTile);
        tile->SetGuideTile(true);
        // The index stays inside the table because the list never exceeds the count asked for
        // above. For any other step there is no table and the tiles keep their positions.
        if (cells) tile->SetLocalPosition(CellPosition(cells[i][0], cells[i][1]));
    }
}

// Each row's old tiles fly off as its new ones fade in. Empty rows cost no wait; with 8 filled
// rows the last starts after 7 * 0.05 = 0.35 seconds and is fully shown about 0.5 seconds later.
Routine MapManager::ShowFirstEffect() {
    for (int32_t y = kLength - 1; y >= 0; --y) {
        bool isFilledRow = false;
        for (int32_t x = 0; x < kLength; ++x) {
            RemoveTileWithEffect(x, y);
            // Read afresh each row: the board may change while the sweep waits.
            const TileData& data = DataManager::ingame().Tile(x, y);
            if (data.IsEmpty()) continue;
            isFilledRow = true;
            PutTile(x, y, data.type, data.coinType, data.isStar);
            if (GameTile* tile = m_mapTiles[x][y])
                tile->FadeColor(kClearWhite, Color::white(), kFirstFadeTime);
        }
        if (isFilledRow) co_await WaitSeconds{kFirstRowWait};
    }
}

Routine MapManager::ShowContinueEffect() {
    return DimRows(kContinueAlpha);
}

Routine MapManager::ShowEndEffect() {
    return DimRows(kEndAlpha);
}

// Rows with tiles are counted first so the sweep lasts about 1.3 seconds however full the board
// is: 5 such rows wait 0.26 seconds each. An empty board finishes without waiting.
Routine MapManager::DimRows(float alpha) {
    int32_t rowCount = 0;
    for (int32_t y = 0; y < kLength; ++y) {
        for (int32_t x = 0; x < kLength; ++x) {
            if (m_mapTiles[x][y]) {
                ++rowCount;
                break;
            }
        }
    }
    const float rowWait = rowCount > 0 ? kDimSweepTime / rowCount : 0;
    const Color dim{1, 1, 1, alpha};
    for (int32_t y = kLength - 1; y >= 0; --y) {
        bool isShownRow = false;
        for (int32_t x = 0; x < kLength; ++x) {
            if (GameTile* tile = m_mapTiles[x][y]) {
                tile->FadeColor(dim, kDimFadeTime, 0);
                isShownRow = true;
            }
        }
        // The routine ends one row wait after the last row starts to dim. With 8 rows that is
        // about 0.16 seconds into a 0.5 second fade, so the dimming outlasts the routine.
        if (isShownRow) co_await WaitSeconds{rowWait};
    }
}
