#pragma once
// One of the three tray slots. The state is authoritative: an EMPTY slot counts as empty even
// when blockData is still set (the tutorial leaves it so).
#include <cstdint>
#include <optional>

#include "core/BlockData.h"
#include "core/TileData.h"

class SlotData {
  public:
    enum class SLOT_STATE : int32_t { EMPTY = 0, PUT_ENABLE = 1, PUT_DISABLE = 2 };

    SlotData() = default;
    explicit SlotData(int32_t slotIndex_) : slotIndex(slotIndex_) {}

    void SetEmpty() {
        blockData.reset();
        tileType = TileData::TILE_TYPE::NONE;
        state = SLOT_STATE::EMPTY;
    }

    int32_t slotIndex = 0;
    std::optional<BlockData> blockData;
    TileData::TILE_TYPE tileType = TileData::TILE_TYPE::NONE;
    SLOT_STATE state = SLOT_STATE::EMPTY;
};
