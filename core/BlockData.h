#pragma once
// One block shape: its tiles in design-grid offsets and their bounding box. Copies are deep
// (the tiles are values), so an offered block never shares tiles with the master list.
#include <cstdint>
#include <vector>

#include "core/TileData.h"

class BlockData {
  public:
    BlockData() = default;
    BlockData(const BlockData&) = default;
    BlockData& operator=(const BlockData&) = default;
    BlockData(BlockData&&) noexcept = default;
    BlockData& operator=(BlockData&&) noexcept = default;

    int32_t index = 0;
    float centerX = 0;
    float centerY = 0;
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    std::vector<TileData> tiles;
};
