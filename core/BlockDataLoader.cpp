/*
 * Turns each block table row into a shape by copying its tile offsets and then measuring them, so
 * bounds and centre are derived from the tiles, not read from the table.
 */
#include "core/BlockDataLoader.h"

#include <algorithm>

#include "data/BlockTable.h"
#include "data/DataManager.h"
#include "data/Table.h"

std::vector<BlockData> BlockDataLoader::Load() const {
    return Load(DataManager::table().blockTables);
}

std::vector<BlockData> BlockDataLoader::Load(std::span<const BlockTable> rows) {
    std::vector<BlockData> blocks;
    blocks.reserve(rows.size());
    for (const BlockTable& row : rows) {
        BlockData block;
        block.index = row.index;
        block.tiles = GetConvertTileData(row);
        // Must follow the tile copy, because the bounds are measured from block.tiles.
        SetPosition(block);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<TileData> BlockDataLoader::GetConvertTileData(const BlockTable& blockTable) {
    std::vector<TileData> tiles;
    tiles.reserve(blockTable.tiles.size());
    for (const auto& t : blockTable.tiles) tiles.emplace_back(t.x, t.y);
    return tiles;
}

void BlockDataLoader::SetPosition(BlockData& blockData) {
    if (blockData.tiles.empty()) return;
    const TileData& first = blockData.tiles.front();
    // Starting from the first tile instead of zero keeps the box tight: offsets 1 to 3 give minX
    // 1, not 0.
    blockData.minX = blockData.maxX = first.x;
    blockData.minY = blockData.maxY = first.y;
    for (const TileData& t : blockData.tiles) {
        blockData.minX = std::min(blockData.minX, t.x);
        blockData.maxX = std::max(blockData.maxX, t.x);
        blockData.minY = std::min(blockData.minY, t.y);
        blockData.maxY = std::max(blockData.maxY, t.y);
    }
    // The centre can fall between two tiles: minX 0 and maxX 3 give 1.5.
    blockData.centerX = (float)(blockData.minX + blockData.maxX) * 0.5f;
    blockData.centerY = (float)(blockData.minY + blockData.maxY) * 0.5f;
}
