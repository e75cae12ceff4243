#pragma once
// The rules engine: fit tests, placement, line search and clearing, the hint, the idle-hint
// slot, block supply and the tutorial boards. Works directly on the live IngameData; draws
// nothing. Every line query answers the same reused 10-entry array.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/BlockData.h"
#include "core/GuideBlockData.h"
#include "core/IStarSupply.h"
#include "core/IngameData.h"
#include "core/PositionData.h"
#include "core/RemoveLineData.h"
#include "core/SlotData.h"
#include "core/TileData.h"

class BlockGameManager {
  public:
    static constexpr int32_t kRemoveLineCount = 10;
    using RemoveLines = std::array<RemoveLineData, kRemoveLineCount>;

    BlockGameManager();

    void Init();
    // A rules engine on a board of its own (a replay check): stars counted by `stars`, and
    // unlocked spawn rows recorded in that board's replay instead of queued as events.
    void Init(::IngameData& ingameData, IStarSupply& stars);

    // Placement and lines.
    bool IsEnablePutBlock(int32_t x, int32_t y, const BlockData& blockData) const;
    bool IsBlockOutOfMap(int32_t x, int32_t y, std::span<const TileData> tiles) const;
    bool IsEnablePutTile(int32_t x, int32_t y, std::span<const TileData> tiles) const;
    // Whether every tutorial step's shape is in `blocks` and fits its cell on its board.
    static bool IsTutorialPlayable(const std::vector<BlockData>& blocks);
    void PutBlock(int32_t x, int32_t y, const SlotData& slotData);
    const RemoveLines& GetRemoveLines(int32_t posiX, int32_t posiY, const BlockData& blockData);
    bool IsLineFull(RemoveLineData::REMOVE_DIRECTION direction, int32_t position) const;
    void RemoveLine(const RemoveLines& removeLines);
    void RemoveTile(int32_t x, int32_t y);
    const RemoveLines& CheckRemoveLine(int32_t posiX, int32_t posiY, const SlotData& slotData);
    bool IsEmptyMapTile() const;
    bool IsEndGame() const;

    // Fit scans and hints.
    PositionData IsEnablePutBlockAnyMap(const SlotData& slotData) const;
    // Every fitting position in scan order; the buffer is reused by the next call.
    const std::vector<PositionData>& GetAllPutBlockData(const SlotData& slotData);
    // A fitting position and the number of lines a drop there completes.
    struct PutLines {
        PositionData position;
        int32_t lines = 0;
    };
    // Every fitting position in scan order with its line count, as GetAllPutBlockData and
    // CheckRemoveLine answer them, from one look at the board (a bot weighs every drop); the
    // buffer is reused by the next call.
    const std::vector<PutLines>& GetAllPutBlockLines(const SlotData& slotData);
    void CheckGuideBlockInfo(int32_t& notEmptyCount, int32_t& enableCount,
                             SlotData*& enableSlotData) const;
    GuideBlockData GetGuideBlock();
    PositionData GetPositionDataEnableRemoveLine(const std::vector<PositionData>& listEnablePut,
                                                 const SlotData& slotData);
    SlotData* GetNoTouchEffectSlot() const;

    // Block supply.
    void CheckSpwanData(bool isAddEvent);
    int32_t GetNewBlockIndex() const;
    // A seeded private copy of a drawn block; none only when the tables hold no block.
    std::optional<BlockData> GetBlockData();
    void SetTileCoin(BlockData& blockData);
    void CreateBlock(int32_t slotIndex);
    void RemoveBlock(SlotData& slotData);
    void SortBlock(int32_t slotIndex);
    void NewGame();
    void RetryGame();
    void PlayGame();

    // Tutorial.
    void SetTutorial();
    // The board and block of one tutorial step, whatever step the player's data holds.
    void SetTutorialStep(TUTORIAL_TYPE step);
    // The one drop a tutorial step accepts.
    static PositionData TutorialPosition(TUTORIAL_TYPE step);
    void SetTutorialMap_01();
    void SetTutorialMap_02();
    void SetTutorialMap_03();
    void SetTutorialBlock_01();
    void SetTutorialBlock_02();
    void SetTutorialBlock_03();
    bool IsEnablePutBlockTutorial(int32_t x, int32_t y) const;

    int32_t spwanIndex() const { return m_spwanIndex; }
    int32_t sumSpwanPoint() const { return m_sumSpwanPoint; }
    ::IngameData& ingameData() const { return *m_ingameData; }

  private:
    // The full lines of the block's rows and columns on a board given as a mask.
    const RemoveLines& FindRemoveLines(uint64_t occupied, int32_t posiX, int32_t posiY,
                                       const BlockData& blockData);
    void SetTutorialBlock(int32_t blockPosition, TileData::TILE_TYPE tileType);
    void LayTutorialMap(const char* const rows[ConstData::mapLength]);
    void ClearMap();

    ::IngameData* m_ingameData = nullptr;
    IStarSupply* m_stars = nullptr;  // the constellation manager unless Init says otherwise
    bool m_isQueueEvents = true;
    int32_t m_spwanIndex = -1;
    int32_t m_sumSpwanPoint = 0;
    RemoveLines m_removeLines{};
    std::vector<PositionData> m_listEnablePut;
    std::vector<PutLines> m_listPutLines;
};
