/*
 * Drives a tray block from key presses by calling the BlockManager callbacks for select, drag and
 * deselect with positions computed from a board cell. m_slot says which block is held, -1 for
 * none, and m_x and m_y are the board cell of that block's origin. PickUp chooses the cell and
 * selects the block, Move and Follow report it as a drag, and Drop or PutBack ends the hold.
 * UpdateHold runs this once a frame, first checking that the hold is still valid. Bind has to come
 * first, since PickUp refuses without both managers.
 */
#include "board/BlockKeyControl.h"

#include <algorithm>

#include "board/BlockManager.h"
#include "board/GameBlock.h"
#include "core/ConstData.h"
#include "core/CoreLink.h"
#include "core/GameManager.h"
#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/Input.h"
#include "engine/NavInput.h"
#include "ui/UIKeyFocus.h"
#include "ui/UIManager.h"

namespace {
constexpr float kGap = ConstData::mapTileGap;
constexpr int32_t kMap = ConstData::mapLength;
constexpr int32_t kSlots = ConstData::blockCount;
}  // namespace

void BlockKeyControl::Bind(BlockManager* blocks, GameManager* game) {
    m_blocks = blocks;
    m_game = game;
}

// Checked both before a pick-up and on every frame of a hold, so a change of game state also ends
// a hold already under way.
bool BlockKeyControl::IsInputAllowed() {
    const IngameData& g = DataManager::ingame();
    if (g.isPause) return false;
    if (UIManager::instance && UIManager::instance->IsBackdropShielding()) return false;
    return g.state == GAME_STATE::TUTORIAL || g.state == GAME_STATE::PLAY_FIRST ||
           g.state == GAME_STATE::PLAY_SECOND;
}

SlotData* BlockKeyControl::HeldSlotData() const {
    if (m_slot < 0 || m_slot >= kSlots) return nullptr;
    auto& slots = DataManager::ingame().slotData;
    return slots[m_slot].get();
}

GameBlock* BlockKeyControl::HeldBlock() const {
    return m_blocks && m_slot >= 0 ? m_blocks->GetGameBlock(m_slot) : nullptr;
}

// The cell found is the block's origin, not its lowest tile, so it can be negative when minX or
// minY is above zero. For minX 0 and maxX 2, x runs from 0 to kMap - 3. Larger y is higher on the
// board, hence the downward loop. In the tutorial a cell must also pass the tutorial's own rule.
void BlockKeyControl::FirstCell(const SlotData& slot) {
    const BlockGameManager* rules = m_game ? m_game->blockGameManager() : nullptr;
    const BlockData& block = *slot.blockData;
    if (rules) {
        bool tutorial = m_game->isTutorialMode();
        // Origins where the block's tiles stay on the board; the top rows first.
        for (int32_t y = kMap - 1 - block.maxY; y >= -block.minY; --y)
            for (int32_t x = -block.minX; x <= kMap - 1 - block.maxX; ++x)
                if (rules->IsEnablePutBlock(x, y, block) &&
                    (!tutorial || rules->IsEnablePutBlockTutorial(x, y))) {
                    m_x = x;
                    m_y = y;
                    return;
                }
    }
    // Nowhere to go: the centre, kept on the board.
    m_x = std::clamp(kMap / 2 - (block.minX + block.maxX + 1) / 2, -block.minX,
                     kMap - 1 - block.maxX);
    // Half the block's extent is taken off the middle: minY 0 and maxY 2 give (0 + 2 + 1) / 2 = 1,
    // so the origin lands at kMap / 2 - 1.
    m_y = std::clamp(kMap / 2 - (block.minY + block.maxY + 1) / 2, -block.minY,
                     kMap - 1 - block.maxY);
}

// A block is positioned by its centre, so the centre offset is added to the origin cell. With m_x
// 2 and centerX 1 the local x is 3 gaps; GetBlockCell takes the 1 off again and returns 2. With
// nothing held the result is the zero vector.
Vector3 BlockKeyControl::CellWorldPosition() const {
    const SlotData* slot = HeldSlotData();
    if (!slot || !slot->blockData || !m_blocks) return {0, 0, 0};
    const BlockData& b = *slot->blockData;
    // The inverse of BlockManager::GetBlockCell: the drag root's local point of this cell.
    Vector3 local{(m_x + b.centerX) * kGap, (m_y + b.centerY) * kGap, 0};
    return m_blocks->rootMoveBlock()->TransformPoint(local);
}

void BlockKeyControl::Follow() {
    GameBlock* block = HeldBlock();
    SlotData* slot = HeldSlotData();
    if (!block || !slot) return;
    Vector3 world = CellWorldPosition();
    block->SetPosition(world);
    // Every frame, as a drag does: the game flow drops the ghost on a frame without one.
    m_blocks->CallbackBlockDrag(world, *slot, block);
}

bool BlockKeyControl::PickUp(int32_t slotIndex) {
    // Not while the start or an event sequence runs: its closing checks read the tray.
    if (!m_blocks || !m_game || slotIndex < 0 || slotIndex >= kSlots || !IsInputAllowed() ||
        m_game->IsBusy()) {
        return false;
    }
    SlotData* slot = DataManager::ingame().slotData[slotIndex].get();
    GameBlock* block = m_blocks->GetGameBlock(slotIndex);
    // A block held by the pointer or still sliding into its slot is refused, as is one whose state
    // is not PUT_ENABLE.
    if (!slot || !block || !slot->blockData || slot->state != SlotData::SLOT_STATE::PUT_ENABLE ||
        block->IsSelect || m_blocks->IsSliding(slotIndex)) {
        return false;
    }
    // Picking the held slot again succeeds and leaves the block on its current cell.
    if (m_slot == slotIndex) return true;
    // PutBack works on m_slot, so it has to run before the new index is stored. The index and
    // FirstCell must in turn precede the select callback, because CellWorldPosition reads both.
    if (m_slot >= 0) PutBack();
    m_slot = slotIndex;
    FirstCell(*slot);
    CoreLink::PlaySFX(CoreLink::SFX_TYPE::GRIP);
    m_blocks->CallbackSelectBlock(CellWorldPosition(), *slot, block);
    Follow();
    return true;
}

void BlockKeyControl::Move(int32_t dx, int32_t dy) {
    SlotData* slot = HeldSlotData();
    if (!slot || !slot->blockData) return;
    const BlockData& b = *slot->blockData;
    // The limits apply to the origin, so the whole block stays on the board; a push against the
    // edge leaves the cell unchanged.
    m_x = std::clamp(m_x + dx, -b.minX, kMap - 1 - b.maxX);
    m_y = std::clamp(m_y + dy, -b.minY, kMap - 1 - b.maxY);
    Follow();
}

void BlockKeyControl::Drop() {
    GameBlock* block = HeldBlock();
    SlotData* slot = HeldSlotData();
    // The block and its data are looked up first because both lookups depend on m_slot. Clearing
    // it before the callback means the put action already sees nothing held.
    m_slot = -1;
    if (!block || !slot) return;
    Vector3 world = block->position();
    m_blocks->CallbackDeselectBlock(world, *slot, block);
}

void BlockKeyControl::PutBack() {
    GameBlock* block = HeldBlock();
    int32_t slotIndex = m_slot;
    m_slot = -1;
    if (block && m_blocks) m_blocks->BackPosition(slotIndex, block);
}

// With nothing held, the search starts just outside the row: forward from -1 reaches slot 0 first,
// backward from kSlots reaches the last. The held slot is tried last, so it comes back when no
// other block can be placed; -1 means none can, and PickUp refuses that.
int32_t BlockKeyControl::NextSlot(int32_t step) const {
    int32_t from = m_slot >= 0 ? m_slot : (step > 0 ? -1 : kSlots);
    for (int32_t i = 1; i <= kSlots; ++i) {
        // The second modulo handles negative values: from slot 0 with step -1 and three slots, -1
        // % 3 is -1, plus 3 is 2.
        int32_t s = ((from + step * i) % kSlots + kSlots) % kSlots;
        const SlotData* slot = DataManager::ingame().slotData[s].get();
        if (slot && slot->blockData && slot->state == SlotData::SLOT_STATE::PUT_ENABLE) return s;
    }
    return -1;
}

void BlockKeyControl::Update() {
    UpdateHold();
    // Reported after UpdateHold, so the focus code learns of a pick-up or drop in the same frame.
    UIKeyFocus::SetBoardHolding(m_slot >= 0);
}

void BlockKeyControl::UpdateHold() {
    if (m_slot >= 0) {
        // A popup, a pause or the end of play takes the block back, as it does a held pointer.
        GameBlock* block = HeldBlock();
        SlotData* slot = HeldSlotData();
        if (!IsInputAllowed() || !block || !slot || !slot->blockData ||
            slot->state == SlotData::SLOT_STATE::EMPTY || block->IsSelect) {
            // BackPosition would clear IsSelect and pull the block out of the pointer's grip, so a
            // takeover just forgets the hold.
            if (block && block->IsSelect)
                m_slot = -1;  // the pointer took it over
            else
                PutBack();
            return;
        }
        if (Input::BackKeyDown()) {
            Input::ConsumeBackKey();
            PutBack();
            return;
        }
    }
    if (!IsInputAllowed() || Input::pointerHeld()) return;
    const NavAction slotKeys[kSlots] = {NavAction::Slot1, NavAction::Slot2, NavAction::Slot3};
    // Several slot keys in one frame are handled in turn, and the last pick-up that succeeds stays
    // held.
    for (int32_t i = 0; i < kSlots; ++i)
        if (NavInput::Pressed(slotKeys[i])) PickUp(i);
    if (NavInput::Pressed(NavAction::SlotNext)) PickUp(NextSlot(1));
    if (NavInput::Pressed(NavAction::SlotPrevious)) PickUp(NextSlot(-1));
    if (m_slot < 0) return;
    // Opposite directions pressed together cancel to 0.
    int32_t dx = (NavInput::Pressed(NavAction::Right) ? 1 : 0) -
                 (NavInput::Pressed(NavAction::Left) ? 1 : 0);
    int32_t dy =
        (NavInput::Pressed(NavAction::Up) ? 1 : 0) - (NavInput::Pressed(NavAction::Down) ? 1 : 0);
    // A direction pressed in the same frame as Confirm is applied first, so the block drops on the
    // cell it was moved to.
    if (NavInput::Pressed(NavAction::Confirm)) {
        if (dx || dy) Move(dx, dy);
        Drop();
        return;
    }
    if (dx || dy)
        Move(dx, dy);
    else
        Follow();
}

// Forgets the hold without calling the BlockManager. The focus flag is cleared here because Update
// no longer runs to do it.
void BlockKeyControl::OnDisable() {
    m_slot = -1;
    UIKeyFocus::SetBoardHolding(false);
}
