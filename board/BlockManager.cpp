/*
 * Shows the offered blocks from DataManager's slot data and turns the position of a held block
 * into a board cell. CreateBlock takes the views from the pool and wires their callbacks; SetBlock
 * then fills them, and MoveSlot slides the slots into place. Selecting a block moves it under the
 * drag root, dragging reports its cell to the drag action, and releasing hands the cell to the put
 * action or returns the block through BackPosition. The slot nodes keep their index for good,
 * while the block views move between them. A view that could not be created stays null and is
 * skipped.
 */
#include "board/BlockManager.h"

#include <algorithm>
#include <cmath>

#include "board/BoardTemplates.h"
#include "board/GameBlock.h"
#include "board/GameTile.h"
#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/AccessibilityOptions.h"
#include "util/Move.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"

namespace {

constexpr float kGap = ConstData::mapTileGap;
constexpr Color kGhostTint{1, 1, 1, 0.5f};
// Far enough off the board that no shape reaches back onto it, small enough for an int.
constexpr float kCellLimit = 1000;

// Nearest integer, an exact half going to the even one (the drop cell rounds so on every
// platform, whatever the floating-point rounding mode).
int32_t RoundHalfToEven(float v) {
    if (!(v == v)) return -static_cast<int32_t>(kCellLimit);  // NaN: nowhere on the board
    // Converting a float outside the integer range is undefined in C++, so the value is bounded
    // before the cast. NaN has to be caught earlier because clamping does not bound it.
    v = std::clamp(v, -kCellLimit, kCellLimit);
    float f = std::floor(v);
    float rest = v - f;
    if (rest > 0.5f || (rest == 0.5f && std::fmod(f, 2.0f) != 0)) f += 1;
    return static_cast<int32_t>(f);
}

// A quick ease-out: fast start, soft landing.
Util::AnimationCurve DefaultSlideCurve() {
    return Util::AnimationCurve({Util::Keyframe{0, 0, 2.2f, 2.2f}, Util::Keyframe{1, 1, 0, 0}});
}

}  // namespace

BlockManager::BlockManager() : Node("BlockManager"), animationCurveLastSlot(DefaultSlideCurve()) {
    m_transTray = AddChild<Node>("Tray");
    m_transTray->SetLocalPosition(BoardLayout::kTrayPosition);
    m_transTray->SetLocalScale({BoardLayout::kTrayScale, BoardLayout::kTrayScale, 1});
    for (int32_t i = 0; i < kCount; ++i) {
        m_transSlots[i] = m_transTray->AddChild<Node>("Slot" + std::to_string(i));
        m_transSlots[i]->SetLocalPosition(m_arraySlotPosition[i]);
    }
    m_transRootEnableBlock = AddChild<Node>("RootEnableBlock");
    // The ghost root and the drag root share this origin, so a cell has the same local coordinates
    // under both.
    m_transRootEnableBlock->SetLocalPosition(BoardLayout::kCellOrigin);
    m_transRootEnableBlock->SetActive(false);
    // Last child: a held block is hit-tested and drawn above the tray.
    m_transRootMoveBlock = AddChild<Node>("RootMoveBlock");
    m_transRootMoveBlock->SetLocalPosition(BoardLayout::kCellOrigin);
    m_listEnableBlockTile.reserve(8);
}

BlockManager::~BlockManager() = default;

GameBlock* BlockManager::GetGameBlock(int32_t position) const {
    return IsSlot(position) ? m_gameBlocks[position] : nullptr;
}

Node* BlockManager::GetSlot(int32_t slotIndex) const {
    return IsSlot(slotIndex) ? m_transSlots[slotIndex] : nullptr;
}

bool BlockManager::IsSliding(int32_t slotIndex) const {
    return IsSlot(slotIndex) && m_slideRoutines[slotIndex].IsRunning();
}

void BlockManager::Init() {
    CreateBlock();
}

void BlockManager::CreateBlock() {
    auto* pool = PoolingManager::Instance();
    for (int32_t i = 0; i < kCount; ++i) {
        // A second start of the same scene reuses the tray instead of stacking views.
        if (m_gameBlocks[i]) {
            m_gameBlocks[i]->RemoveTile();
            // Handed back before the pop below, so the pool may give out the same view again.
            pool->PushItem<GameBlock>(m_gameBlocks[i]);
        }
        m_gameBlocks[i] = pool->PopItem<GameBlock>();
        if (!m_gameBlocks[i]) continue;
        Util::Transform::SetParent(m_gameBlocks[i], m_transSlots[i]);
        WireBlock(i);
    }
}

// The callbacks capture this manager but no slot number; they pass on whatever slot data or index
// the block supplies. That lets SortBlock move views between slots without wiring them again.
void BlockManager::WireBlock(int32_t slotIndex) {
    m_gameBlocks[slotIndex]->SetData(
        slotIndex, [this](Vector3 p, SlotData& s, GameBlock* b) { CallbackSelectBlock(p, s, b); },
        [this](Vector3 p, SlotData& s, GameBlock* b) { CallbackBlockDrag(p, s, b); },
        [this](Vector3 p, SlotData& s, GameBlock* b) { CallbackDeselectBlock(p, s, b); },
        [this](int32_t i, GameBlock* b) { BackPosition(i, b); });
}

void BlockManager::SetAction(BlockCallback actionPutBlock, BlockCallback actionDragBlock) {
    m_actionPutBlock = std::move(actionPutBlock);
    m_actionDragBlock = std::move(actionDragBlock);
}

// Leaves the slots parked at m_startPosition, off to the right, so a MoveSlot has to follow before
// the blocks come into place.
void BlockManager::SetBlock() {
    for (int32_t i = 0; i < kCount; ++i) {
        SetBlock(i);
        SetStartPosition(i);
    }
}

void BlockManager::SetBlock(int32_t slotIndex) {
    GameBlock* block = GetGameBlock(slotIndex);
    if (!block) return;
    block->SetBlock(DataManager::ingame().slotData[slotIndex]);
    // Besides seating the view in its slot, this ends any hold on it and hides the ghost, which
    // would still show the old block.
    BackPosition(slotIndex, block);
}

// The start offset is added to each slot's own place, so the row keeps its spacing as it enters:
// slot 0 slides from 18.45 to -4.55 and slot 2 from 27.55 to 4.55.
void BlockManager::MoveSlot() {
    for (int32_t i = 0; i < kCount; ++i)
        MoveSlot(i, m_arraySlotPosition[i] + m_startPosition, m_arraySlotPosition[i]);
}

void BlockManager::MoveSlot(int32_t slotIndex, Vector3 from, Vector3 to) {
    Node* slot = GetSlot(slotIndex);
    if (!slot) return;
    // A newer slide replaces one still running, so two never pull at the same slot.
    slot->StopRoutine(m_slideRoutines[slotIndex]);
    // An inactive slot gets no routine and jumps straight to the end position, so it is in the
    // right place when shown again.
    if (!slot->activeInHierarchy()) {
        slot->SetLocalPosition(to);
        return;
    }
    m_slideRoutines[slotIndex] = slot->StartRoutine(
        Util::Move::MoveByTime(slot, from, to, false, kSlideTime, animationCurveLastSlot));
}

void BlockManager::RefillBlock() {
    SetBlock();
    MoveSlot();
}

void BlockManager::ShowFirstEffect() {
    SetBlock();
    for (int32_t i = 0; i < kCount; ++i) {
        Vector3 from = m_arraySlotPosition[i] + m_startPosition;
        // SetBlock has put the slots on one common point; this spreads them to their own starting
        // points before the slides begin.
        m_transSlots[i]->SetLocalPosition(from);
        MoveSlot(i, from, m_arraySlotPosition[i]);
    }
}

// Using slot 0 of A, B, C leaves B, C, A, where A is the used view about to show the new block.
// Slot 0 then slides from x 0 to -4.55, so B appears to move over from where it stood. Using the
// last slot moves no other block.
void BlockManager::SortBlock(int32_t slotIndex) {
    if (!IsSlot(slotIndex)) return;
    GameBlock* used = m_gameBlocks[slotIndex];
    // The blocks after the used one close up to the left, keeping their slot data (the data
    // side has moved it the same way).
    for (int32_t j = slotIndex; j < kCount - 1; ++j) {
        m_gameBlocks[j] = m_gameBlocks[j + 1];
        if (m_gameBlocks[j]) Util::Transform::SetParent(m_gameBlocks[j], m_transSlots[j]);
        MoveSlot(j, m_arraySlotPosition[j + 1], m_arraySlotPosition[j]);
    }
    // The used view takes the new block and enters from the right.
    const int32_t last = kCount - 1;
    m_gameBlocks[last] = used;
    if (used) {
        used->IsSelect = false;
        // slotData[last] must already hold the new block when this runs.
        used->SetBlock(DataManager::ingame().slotData[last]);
        Util::Transform::SetParent(used, m_transSlots[last]);
        used->SetHeldLook(false);
    }
    MoveSlot(last, m_arraySlotPosition[last] + m_startPosition, m_arraySlotPosition[last]);
}

void BlockManager::SetEnablePutBlock(int32_t slotIndex) {
    if (GameBlock* block = GetGameBlock(slotIndex)) block->SetEnablePutBlock();
}

// The ghost tiles are kept between calls, so dragging the same shape over the board just moves
// them. Surplus tiles go back to the pool and missing ones are taken from it before any is placed.
void BlockManager::ShowEnableBlock(int32_t x, int32_t y, const SlotData& slotData) {
    if (!slotData.blockData) {
        HideEnableBlock();
        return;
    }
    const auto& tiles = slotData.blockData->tiles;
    auto* pool = PoolingManager::Instance();
    while (m_listEnableBlockTile.size() > tiles.size()) {
        pool->PushItem<GameTile>(m_listEnableBlockTile.front());
        m_listEnableBlockTile.erase(m_listEnableBlockTile.begin());
    }
    while (m_listEnableBlockTile.size() < tiles.size()) {
        GameTile* tile = pool->PopItem<GameTile>();
        // If the pool runs dry the ghost has fewer tiles than the block. The loop below counts the
        // list and not the block's tiles, so it stays within both.
        if (!tile) break;
        Util::Transform::SetParent(tile, m_transRootEnableBlock);
        m_listEnableBlockTile.push_back(tile);
    }
    for (size_t i = 0; i < m_listEnableBlockTile.size(); ++i) {
        const TileData& t = tiles[i];
        GameTile* tile = m_listEnableBlockTile[i];
        // Tile offsets are relative to the block's origin: x 3 with a tile at 1 draws at 4 gaps.
        tile->SetLocalPosition({(x + t.x) * kGap, (y + t.y) * kGap, 0});
        tile->SetData(t.x, t.y, slotData.tileType, t.coinType, t.isStar, kGhostTint);
        tile->SetSortingOrder(BoardLayout::kOrderGhostTile);
    }
    m_transRootEnableBlock->SetActive(true);
}

// Hides the root and keeps the tiles under it for the next ShowEnableBlock.
void BlockManager::HideEnableBlock() {
    m_transRootEnableBlock->SetActive(false);
}

void BlockManager::ShowNoTouchEffect(int32_t slotIndex) {
    if (GameBlock* block = GetGameBlock(slotIndex)) block->SetNoTouchEffect(true);
}

void BlockManager::StopNoTouchEffect() {
    for (GameBlock* block : m_gameBlocks)
        if (block) block->SetNoTouchEffect(false);
}

// A view of another type casts to null; the ghost is still hidden, and nothing else happens.
void BlockManager::BackPosition(int32_t slotIndex, IGameBlockView* gameBlock) {
    BackPosition(slotIndex, dynamic_cast<GameBlock*>(gameBlock));
}

// The one way back to the tray, used for a cancelled key hold, for new slot data and for a release
// without a put action. The ghost goes first, so it disappears even when the block or the slot is
// missing.
void BlockManager::BackPosition(int32_t slotIndex, GameBlock* gameBlock) {
    HideEnableBlock();
    Node* slot = GetSlot(slotIndex);
    if (!gameBlock || !slot) return;
    gameBlock->IsSelect = false;
    Util::Transform::SetParent(gameBlock, slot);
    gameBlock->SetHeldLook(false);
    gameBlock->ResetMapTileType();
}

void BlockManager::SetStartPosition(int32_t slotIndex) {
    if (Node* slot = GetSlot(slotIndex)) {
        // A slide still running would move the slot away again on its next step.
        slot->StopRoutine(m_slideRoutines[slotIndex]);
        slot->SetLocalPosition(m_startPosition);
    }
}

// The two indices are separate: the slot node keeps its number while taking the place of another
// one.
void BlockManager::SetSlotPosition(int32_t slotIndex, int32_t positionIndex) {
    Node* slot = GetSlot(slotIndex);
    if (!slot || !IsSlot(positionIndex)) return;
    slot->StopRoutine(m_slideRoutines[slotIndex]);
    slot->SetLocalPosition(m_arraySlotPosition[positionIndex]);
}

// Removes the centre offset, then rounds to the nearest cell: with centerX 1, a block 3.4 gaps
// from the origin gives 2.4 and so x 2. The result can lie off the board, and the leading true
// says nothing about whether the block fits.
PositionData BlockManager::GetBlockCell(Vector3 localPosition, const BlockData& blockData) {
    return {true, RoundHalfToEven((localPosition.x - blockData.centerX * kGap) / kGap),
            RoundHalfToEven((localPosition.y - blockData.centerY * kGap) / kGap)};
}

// The view leaves its slot node but keeps its entry in m_gameBlocks, so GetGameBlock still finds
// it during the hold.
void BlockManager::CallbackSelectBlock(Vector3 position, SlotData& /*slotData*/,
                                       GameBlock* gameBlock) {
    if (!gameBlock) return;
    Util::Transform::SetParent(gameBlock, m_transRootMoveBlock, true, position);
    gameBlock->SetHeldLook(true);
}

void BlockManager::CallbackBlockDrag(Vector3 position, SlotData& slotData, GameBlock* gameBlock) {
    if (!slotData.blockData || !m_actionDragBlock) return;
    // Cells are measured in the drag root's local space, so the world position is converted first;
    // the root's own placement and scale then drop out.
    PositionData cell =
        GetBlockCell(m_transRootMoveBlock->InverseTransformPoint(position), *slotData.blockData);
    m_actionDragBlock(cell.x, cell.y, slotData, gameBlock);
}

void BlockManager::CallbackDeselectBlock(Vector3 position, SlotData& slotData,
                                         GameBlock* gameBlock) {
    if (!slotData.blockData) return;
    PositionData cell =
        GetBlockCell(m_transRootMoveBlock->InverseTransformPoint(position), *slotData.blockData);
    // Once set, the put action decides what becomes of the block, including sending it back when
    // it does not fit. Without one the block returns to its slot.
    if (m_actionPutBlock)
        m_actionPutBlock(cell.x, cell.y, slotData, gameBlock);
    else
        BackPosition(slotData.slotIndex, gameBlock);
}

void BlockManager::Update() {
    // The version number makes an unchanged frame cost one comparison; it is stored first, so one
    // change leads to one redraw.
    if (m_accessVersion == AccessibilityOptions::version()) return;
    m_accessVersion = AccessibilityOptions::version();
    for (GameBlock* block : m_gameBlocks)
        if (block) block->ResetMapTileType();
}

// Forgets the handles without moving any slot, so the next MoveSlot starts from an empty handle.
void BlockManager::OnDisable() {
    for (int32_t i = 0; i < kCount; ++i) m_slideRoutines[i] = RoutineHandle();
}
