#pragma once
// Builds the block shapes (Data::blocks) from the rows of the block table, in row order.
#include <span>
#include <vector>

#include "core/BlockData.h"
#include "core/TileData.h"

struct BlockTable;

class BlockDataLoader {
  public:
    using Value = std::vector<BlockData>;

    // From the loaded table (DataManager::table.blockTables).
    std::vector<BlockData> Load() const;
    static std::vector<BlockData> Load(std::span<const BlockTable> rows);

    static std::vector<TileData> GetConvertTileData(const BlockTable& blockTable);
    // Bounding box and centre from the tiles; a shape without tiles keeps zero bounds.
    static void SetPosition(BlockData& blockData);
};
