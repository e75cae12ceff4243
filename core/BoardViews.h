/*
 * Carries the results of the game flow to the screen through interfaces for the board, the tray
 * and the effects, and gives each a version that draws nothing. Control runs mostly from flow to
 * view; the two callbacks handed to SetAction are the way back for drags and drops. Slots, lines
 * and tiles are passed by reference, pointer or span, so a view sees the live data of that moment
 * and must copy what it wants to keep after the call.
 */
#pragma once
// What the game flow asks of the board, tray and effects views. The scene wires the drawn
// views; without them the game runs on the do-nothing views below (headless runs, tests).
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "core/BlockData.h"
#include "core/GameEnums.h"
#include "core/PositionData.h"
#include "core/RemoveLineData.h"
#include "core/SlotData.h"
#include "core/StarEffectPosData.h"
#include "core/TileData.h"
#include "engine/Math.h"
#include "engine/Routine.h"

using RemoveLineArray = std::array<RemoveLineData, 10>;

// One block view of the tray, as the drag callbacks hand it over.
class IGameBlockView {
  public:
    virtual ~IGameBlockView() = default;
    virtual void ResetMapTileType() = 0;
    virtual void ChangeRemoveableLine(int32_t x, int32_t y, const RemoveLineArray& lines) = 0;
};

// The board (MapManager).
class IMapView {
  public:
    virtual ~IMapView() = default;
    virtual void Init() = 0;
    virtual void Release() = 0;
    virtual void SetMapTileColor(Color color) = 0;
    virtual void SetMap(bool isShowRemoveEffect) = 0;
    virtual void PutBlock(int32_t x, int32_t y, const SlotData& slotData) = 0;
    virtual void ChangeRemoveableLine(const RemoveLineArray& lines, TileData::TILE_TYPE type) = 0;
    virtual void ResetMapTileType() = 0;
    virtual void RemoveLine(const RemoveLineArray& lines) = 0;
    // With isShow false the flow passes PositionData::Invalid() and a null blockData, so neither
    // may be used then.
    virtual void SetGuideTile(bool isShow, PositionData positionData,
                              const BlockData* blockData) = 0;
    virtual void SetTutorialGuide(bool isShow) = 0;
    // The timed sequences; the flow awaits them.
    virtual Routine ShowFirstEffect() = 0;
    virtual Routine ShowContinueEffect() = 0;
    virtual Routine ShowEndEffect() = 0;
};

// The tray (BlockManager).
class IBlockView {
  public:
    using BlockCallback =
        std::function<void(int32_t x, int32_t y, SlotData& slotData, IGameBlockView* gameBlock)>;
    virtual ~IBlockView() = default;
    virtual void CreateBlock() = 0;
    // Called from GameManager::Init; a tray that is wired later has no callbacks until it gets its
    // own call.
    virtual void SetAction(BlockCallback actionPutBlock, BlockCallback actionDragBlock) = 0;
    virtual void SetBlock() = 0;
    virtual void SetBlock(int32_t slotIndex) = 0;
    virtual void MoveSlot() = 0;
    virtual void ShowFirstEffect() = 0;
    // slotIndex is the slot the dropped block left; the call comes after the rules have closed the
    // gap and filled the last slot.
    virtual void SortBlock(int32_t slotIndex) = 0;
    // The slot's state is already updated when this is called, so the view can read it from there.
    virtual void SetEnablePutBlock(int32_t slotIndex) = 0;
    virtual void ShowEnableBlock(int32_t x, int32_t y, const SlotData& slotData) = 0;
    virtual void HideEnableBlock() = 0;
    virtual void ShowNoTouchEffect(int32_t slotIndex) = 0;
    virtual void StopNoTouchEffect() = 0;
    virtual void BackPosition(int32_t slotIndex, IGameBlockView* gameBlock) = 0;
};

// The effects layer (EffectManager).
class IEffectView {
  public:
    virtual ~IEffectView() = default;
    // How many stacked announcements the next ShowScore's drop will show after it, and
    // whether a perfect burst comes too (views that lay them out use it).
    virtual void ReserveAnnouncements(int32_t, bool) {}
    // In a drop this comes right after ReserveAnnouncements and before the combo and exclamation
    // calls.
    virtual void ShowScore(int32_t x, int32_t y, const BlockData& blockData, int64_t score) = 0;
    // count is the combo minus one, so the second clearing drop in a row arrives as 1.
    virtual void ShowCombo(int32_t x, int32_t y, const BlockData& blockData, int32_t count) = 0;
    virtual void ShowExclamationEffect(int32_t x, int32_t y, const BlockData& blockData,
                                       int32_t count, EXCLAMATION_TYPE type) = 0;
    // The pointers lead to live board cells that are cleared soon after the call, so coin types
    // must be read during it.
    virtual void ShowCoinEffect(std::span<TileData* const> coinTiles) = 0;
    virtual void ShowStarEffect(std::span<const StarEffectPosData> stars) = 0;
};

// Stands in for a held block where a drag is driven without a drawn one.
class NullGameBlockView final : public IGameBlockView {
  public:
    void ResetMapTileType() override {}
    void ChangeRemoveableLine(int32_t, int32_t, const RemoveLineArray&) override {}
};

// Its three sequences finish without waiting, so a flow that awaits them goes straight on to its
// next step.
class NullMapView final : public IMapView {
  public:
    void Init() override {}
    void Release() override {}
    void SetMapTileColor(Color) override {}
    void SetMap(bool) override {}
    void PutBlock(int32_t, int32_t, const SlotData&) override {}
    void ChangeRemoveableLine(const RemoveLineArray&, TileData::TILE_TYPE) override {}
    void ResetMapTileType() override {}
    void RemoveLine(const RemoveLineArray&) override {}
    void SetGuideTile(bool, PositionData, const BlockData*) override {}
    void SetTutorialGuide(bool) override {}
    Routine ShowFirstEffect() override;
    Routine ShowContinueEffect() override;
    Routine ShowEndEffect() override;
};

class NullBlockView final : public IBlockView {
  public:
    void CreateBlock() override {}
    // Keeps the callbacks instead of dropping them, which lets a test start a drag or drop by
    // calling them.
    void SetAction(BlockCallback put, BlockCallback drag) override {
        actionPutBlock = std::move(put);
        actionDragBlock = std::move(drag);
    }
    void SetBlock() override {}
    void SetBlock(int32_t) override {}
    void MoveSlot() override {}
    void ShowFirstEffect() override {}
    void SortBlock(int32_t) override {}
    void SetEnablePutBlock(int32_t) override {}
    void ShowEnableBlock(int32_t, int32_t, const SlotData&) override {}
    void HideEnableBlock() override {}
    void ShowNoTouchEffect(int32_t) override {}
    void StopNoTouchEffect() override {}
    void BackPosition(int32_t, IGameBlockView*) override {}

    // The flow's callbacks, so a headless driver can drag and drop as the tray would.
    BlockCallback actionPutBlock;
    // Empty until SetAction has run; calling an empty std::function throws.
    BlockCallback actionDragBlock;
};

// Needs no override of ReserveAnnouncements, because the base already gives it an empty body.
class NullEffectView final : public IEffectView {
  public:
    void ShowScore(int32_t, int32_t, const BlockData&, int64_t) override {}
    void ShowCombo(int32_t, int32_t, const BlockData&, int32_t) override {}
    void ShowExclamationEffect(int32_t, int32_t, const BlockData&, int32_t,
                               EXCLAMATION_TYPE) override {}
    void ShowCoinEffect(std::span<TileData* const>) override {}
    void ShowStarEffect(std::span<const StarEffectPosData>) override {}
};
