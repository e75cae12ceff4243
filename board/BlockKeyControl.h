#pragma once
// Plays the tray with keys or a game controller: 1, 2, 3 (or the shoulder buttons) pick up a
// block and put it on the first cell where it fits, row by row from the top left (else the
// board's centre); the arrows or the D-pad move it a cell at a time while the board shows its
// ghost; Enter, Space or A drop it through the same path as a pointer drop (a drop where it
// does not fit is refused and the block goes back); Escape or B put it back on the tray. It runs
// before the scene's own back-key handling and takes the key while a block is held.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Node.h"

class BlockManager;
class GameBlock;
class GameManager;
class SlotData;

class BlockKeyControl : public Node {
  public:
    BlockKeyControl() : Node("BlockKeyControl") {}

    void Bind(BlockManager* blocks, GameManager* game);

    bool isHolding() const { return m_slot >= 0; }
    int32_t heldSlot() const { return m_slot; }
    int32_t cellX() const { return m_x; }
    int32_t cellY() const { return m_y; }

    // Picks up the block of slotIndex (puts a held one back first); false when that slot has no
    // block that fits anywhere, or play input is not taken now.
    bool PickUp(int32_t slotIndex);
    // Moves the held block by (dx, dy) cells, kept on the board.
    void Move(int32_t dx, int32_t dy);
    void Drop();
    void PutBack();

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void UpdateHold();
    static bool IsInputAllowed();
    SlotData* HeldSlotData() const;
    GameBlock* HeldBlock() const;
    // The first cell for the block, row by row from the top left; the centre when none fits.
    void FirstCell(const SlotData& slot);
    Vector3 CellWorldPosition() const;
    void Follow();
    int32_t NextSlot(int32_t step) const;

    BlockManager* m_blocks = nullptr;
    GameManager* m_game = nullptr;
    int32_t m_slot = -1;
    int32_t m_x = 0;
    int32_t m_y = 0;
};
