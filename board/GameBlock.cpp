/*
 * Shows one tray block as pooled tiles with shadows and turns pointer events into select, drag,
 * drop and return callbacks. SetData installs the callbacks and SetBlock rebuilds the tiles from
 * the shared slot data. Between press and release IsSelect marks the block as held: Update then
 * follows the pointer and reports the drag each frame, or gives the block back when input is no
 * longer allowed. The block does not decide whether a drop fits; it passes its position and slot
 * data on.
 */
#include "board/GameBlock.h"

#include "board/BoardTemplates.h"
#include "board/GameTile.h"
#include "core/ConstData.h"
#include "core/CoreLink.h"
#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"

namespace {

constexpr float kGap = ConstData::mapTileGap;
// The bottom row of a held block sits one and a half tile spacings above the pointer, so
// the finger does not hide it.
constexpr float kHoldLift = 1.17f;
// Halves the brightness but keeps alpha at 1, so a block that cannot be placed looks dark, not
// transparent.
constexpr Color kDisableTint{0.5f, 0.5f, 0.5f, 1};

}  // namespace

GameBlock::~GameBlock() = default;

void GameBlock::Bind(const Parts& parts) {
    m_transRoot = parts.root;
    m_transRootTile = parts.rootTile;
    m_transRootShadow = parts.rootShadow;
    m_animNoTouch = parts.animNoTouch;
}

// The slot index is not kept here; ReturnToSlot reads it from the slot data.
void GameBlock::SetData(int32_t /*slotIndex*/, BlockAction actionSelect, BlockAction actionDrag,
                        BlockAction actionDeSelect, BackAction actionBackPosition) {
    m_actionSelect = std::move(actionSelect);
    m_actionDrag = std::move(actionDrag);
    m_actionDeSelect = std::move(actionDeSelect);
    m_actionBackPosition = std::move(actionBackPosition);
    SetNoTouchEffect(false);
}

void GameBlock::SetBlock(std::shared_ptr<SlotData> slotData) {
    m_slotData = std::move(slotData);
    RemoveTile();
    SetTile();
}

// The lists are cleared along with the return, because a pooled tile may soon belong to another
// block and must not be touched or returned again from here.
void GameBlock::RemoveTile() {
    auto* pool = PoolingManager::Instance();
    for (GameTile* tile : m_listTiles) pool->PushItem<GameTile>(tile);
    for (GameTile* tile : m_listShadowTiles) pool->PushItem<GameTile>(tile);
    m_listTiles.clear();
    m_listShadowTiles.clear();
}

void GameBlock::SetTile() {
    if (!m_slotData || m_slotData->state == SlotData::SLOT_STATE::EMPTY || !m_slotData->blockData)
        return;
    const BlockData& block = *m_slotData->blockData;
    auto* pool = PoolingManager::Instance();
    for (const TileData& t : block.tiles) {
        // Tiles are laid out around the block's centre, so the node's position is the middle of
        // the shape. With centerX = 1, tiles at x = 0, 1 and 2 land at -kGap, 0 and +kGap.
        Vector3 local{(t.x - block.centerX) * kGap, (t.y - block.centerY) * kGap, 0};
        if (auto* tile = pool->PopItem<GameTile>()) {
            Util::Transform::SetParent(tile, m_transRootTile, false, local);
            tile->SetData(t.x, t.y, m_slotData->tileType, t.coinType, t.isStar, Color::white());
            m_listTiles.push_back(tile);
        }
        if (auto* shadow = pool->PopItem<GameTile>()) {
            Util::Transform::SetParent(shadow, m_transRootShadow, false, local);
            shadow->SetData(t.x, t.y, TileData::TILE_TYPE::SHADOW, TileData::COIN_TYPE::NONE, false,
                            Color::white());
            m_listShadowTiles.push_back(shadow);
        }
    }
    // Fresh tiles come without this block's draw order, so it is applied after each rebuild, and a
    // block rebuilt while held stays on top.
    SetHeldLook(IsSelect);
}

void GameBlock::SetEnablePutBlock() {
    if (!m_slotData || m_slotData->state == SlotData::SLOT_STATE::EMPTY) return;
    Color tint =
        m_slotData->state == SlotData::SLOT_STATE::PUT_ENABLE ? Color::white() : kDisableTint;
    for (GameTile* tile : m_listTiles) tile->SetColor(tint);
}

void GameBlock::SetNoTouchEffect(bool isEnable) {
    if (m_animNoTouch) {
        m_animNoTouch->SetActive(isEnable);
        if (isEnable) m_animNoTouch->Play("NoTouch");
    }
    // Switching the effect off also puts the root back at the origin, so no offset remains on the
    // block.
    if (!isEnable && m_transRoot) m_transRoot->SetLocalPosition({0, 0, 0});
}

bool GameBlock::isNoTouchEffect() const {
    return m_animNoTouch && m_animNoTouch->activeSelf();
}

void GameBlock::ChangeRemoveableLine(int32_t x, int32_t y, const RemoveLineArray& removeLineDatas) {
    if (!m_slotData) return;
    for (const RemoveLineData& line : removeLineDatas) {
        // Enabled lines stand at the front of the array, so the first disabled entry ends the
        // search.
        if (!line.isEnable) break;
        bool vertical = line.direcion == RemoveLineData::REMOVE_DIRECTION::VERTICAL;
        for (GameTile* tile : m_listTiles) {
            // Tile coordinates are relative to the block, x and y are its board cell. A block at x
            // = 3 with a tile at x = 2 covers column 5, so a vertical line at position 5 marks
            // that tile.
            int32_t onLine = vertical ? x + tile->x : y + tile->y;
            if (onLine == line.position) tile->SetRemoveableTile(m_slotData->tileType);
        }
    }
}

void GameBlock::ResetMapTileType() {
    for (GameTile* tile : m_listTiles) tile->SetTile();
}

bool GameBlock::IsInputAllowed() {
    const IngameData& g = DataManager::ingame();
    if (g.isPause) return false;
    return g.state == GAME_STATE::TUTORIAL || g.state == GAME_STATE::PLAY_FIRST ||
           g.state == GAME_STATE::PLAY_SECOND;
}

// The node sits at the block's centre, so the distance from there down to the bottom row is added
// to the lift. With centerY = 1 and minY = 0 the lift is 1.17 plus one gap; without block data it
// is 1.17.
Vector3 GameBlock::GetHoldPosition(Vector3 pointerWorld) const {
    float lift = kHoldLift;
    if (m_slotData && m_slotData->blockData) {
        const BlockData& block = *m_slotData->blockData;
        lift += (block.centerY - block.minY) * kGap;
    }
    return {pointerWorld.x, pointerWorld.y + lift, 0};
}

void GameBlock::SetHeldLook(bool isHeld) {
    int32_t tileOrder = isHeld ? BoardLayout::kOrderHeldBlockTile : BoardLayout::kOrderBlockTile;
    int32_t shadowOrder =
        isHeld ? BoardLayout::kOrderHeldShadowTile : BoardLayout::kOrderShadowTile;
    for (GameTile* tile : m_listTiles) tile->SetSortingOrder(tileOrder);
    for (GameTile* tile : m_listShadowTiles) tile->SetSortingOrder(shadowOrder);
}

void GameBlock::FollowPointer(Vector3 pointerWorld) {
    SetPosition(GetHoldPosition(pointerWorld));
}

void GameBlock::ReturnToSlot() {
    // Cleared before the callback, so Update does not return the block a second time.
    IsSelect = false;
    if (m_actionBackPosition && m_slotData) m_actionBackPosition(m_slotData->slotIndex, this);
}

void GameBlock::OnPointerDown(const PointerEventData& e) {
    if (!m_slotData || m_slotData->state != SlotData::SLOT_STATE::PUT_ENABLE || !IsInputAllowed())
        return;
    CoreLink::PlaySFX(CoreLink::SFX_TYPE::GRIP);
    IsSelect = true;
    // The hold position is passed on, not applied here; the block itself first moves with the next
    // drag or Update.
    if (m_actionSelect) m_actionSelect(GetHoldPosition(e.worldPosition), *m_slotData, this);
}

void GameBlock::OnDrag(const PointerEventData& e) {
    // Moves between frames show at once; the board hears about them once per frame.
    if (IsSelect && IsInputAllowed()) FollowPointer(e.worldPosition);
}

void GameBlock::OnPointerUp(const PointerEventData& e) {
    // IsSelect stays set on this path, and Update then sees the held block and returns it to its
    // slot.
    if (!IsInputAllowed()) return;
    // An empty slot has nothing to drop.
    if (!m_slotData || m_slotData->state == SlotData::SLOT_STATE::EMPTY || !m_slotData->blockData) {
        IsSelect = false;
        return;
    }
    // Moves to the release point first, so the drop is judged there and not at the last frame's
    // position.
    if (IsSelect) FollowPointer(e.worldPosition);
    IsSelect = false;
    // This also runs for a block that was not picked up, such as one that is not PUT_ENABLE, so
    // the receiver must cope with a release without a select.
    if (m_actionDeSelect) m_actionDeSelect(position(), *m_slotData, this);
}

void GameBlock::OnPointerCancel() {
    if (IsSelect) ReturnToSlot();
}

void GameBlock::Update() {
    if (!IsSelect) return;
    // A popup or a state change takes the block back; so does a release that was ignored
    // while a popup was up (the pointer is no longer down, so no release will come).
    if (!IsInputAllowed() || !Input::pointerHeld() || !m_slotData) {
        ReturnToSlot();
        return;
    }
    Vector2 screen = Input::mousePosition();
    FollowPointer(Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0}));
    // Reported after the move, so the board gets this frame's position, even when the pointer has
    // not moved.
    if (m_actionDrag) m_actionDrag(position(), *m_slotData, this);
}

// Drops the hold without the return callback, so whoever disables the block must place it again.
void GameBlock::OnDisable() {
    IsSelect = false;
}
