#pragma once
// The tray of three offered blocks: slides blocks into their slots, closes up the tray after
// a placement while the new block enters from the right, tints blocks that fit nowhere,
// shows the half-transparent ghost of a dragged block on the board and plays the idle hint.
// Turns a held block's position into a board cell for the game flow's drag and put calls.
#include <array>
#include <cstdint>
#include <vector>

#include "core/BoardViews.h"
#include "core/ConstData.h"
#include "engine/Node.h"
#include "util/AnimationCurve.h"

class GameBlock;
class GameTile;

class BlockManager : public Node, public IBlockView {
  public:
    static constexpr float kSlideTime = 0.4f;

    // Builds the drag root, the ghost root and the tray with its three slots at the shared
    // board layout (see BoardLayout).
    BlockManager();
    ~BlockManager() override;

    void Init();
    void CreateBlock() override;
    void SetAction(BlockCallback actionPutBlock, BlockCallback actionDragBlock) override;
    void SetBlock() override;
    void SetBlock(int32_t slotIndex) override;
    void MoveSlot() override;
    void MoveSlot(int32_t slotIndex, Vector3 from, Vector3 to);
    void RefillBlock();
    void ShowFirstEffect() override;
    void SortBlock(int32_t slotIndex) override;
    void SetEnablePutBlock(int32_t slotIndex) override;
    void ShowEnableBlock(int32_t x, int32_t y, const SlotData& slotData) override;
    void HideEnableBlock() override;
    void ShowNoTouchEffect(int32_t slotIndex) override;
    void StopNoTouchEffect() override;
    void BackPosition(int32_t slotIndex, IGameBlockView* gameBlock) override;
    void BackPosition(int32_t slotIndex, GameBlock* gameBlock);
    void SetStartPosition(int32_t slotIndex);
    void SetSlotPosition(int32_t slotIndex, int32_t positionIndex);

    void CallbackSelectBlock(Vector3 position, SlotData& slotData, GameBlock* gameBlock);
    void CallbackBlockDrag(Vector3 position, SlotData& slotData, GameBlock* gameBlock);
    void CallbackDeselectBlock(Vector3 position, SlotData& slotData, GameBlock* gameBlock);

    // Board cell under a held block at local position (lx, ly) of the drag root.
    static PositionData GetBlockCell(Vector3 localPosition, const BlockData& blockData);

    // For the scene and tests.
    GameBlock* GetGameBlock(int32_t position) const;
    Node* GetSlot(int32_t slotIndex) const;
    Node* rootMoveBlock() const { return m_transRootMoveBlock; }
    Node* rootEnableBlock() const { return m_transRootEnableBlock; }
    Node* tray() const { return m_transTray; }
    const std::vector<GameTile*>& enableBlockTiles() const { return m_listEnableBlockTile; }
    bool IsSliding(int32_t slotIndex) const;

    // The easing of every slot slide; set by the scene (a quick ease-out by default).
    Util::AnimationCurve animationCurveLastSlot;

  protected:
    void OnDisable() override;
    // Redraws the tray's tiles when an accessibility choice changed (colour marks).
    void Update() override;

  private:
    static bool IsSlot(int32_t slotIndex) { return slotIndex >= 0 && slotIndex < kCount; }
    void WireBlock(int32_t slotIndex);
    static constexpr int32_t kCount = ConstData::blockCount;

    Node* m_transRootMoveBlock = nullptr;
    Node* m_transRootEnableBlock = nullptr;
    Node* m_transTray = nullptr;
    std::array<Node*, kCount> m_transSlots{};
    std::array<GameBlock*, kCount> m_gameBlocks{};
    BlockCallback m_actionPutBlock;
    BlockCallback m_actionDragBlock;
    std::vector<GameTile*> m_listEnableBlockTile;
    std::array<Vector3, kCount> m_arraySlotPosition{
        {Vector3{-4.55f, 0, 0}, Vector3{0, 0, 0}, Vector3{4.55f, 0, 0}}};
    Vector3 m_startPosition{23, 0, 0};
    std::array<RoutineHandle, kCount> m_slideRoutines;
    unsigned m_accessVersion = 0;
};
