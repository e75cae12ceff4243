/*
 * Converts the board to text rows and back with the same row flip both ways, and checks every row
 * before writing the first cell, so a bad last row cannot leave the board half read.
 */
#include "core/BoardText.h"

#include <vector>

namespace {
constexpr int32_t kMap = ConstData::mapLength;

bool ValidRow(std::string_view row) {
    if (row.size() != (size_t)kMap) return false;
    for (char c : row)
        if (c != '.' && (c < '1' || c > '3')) return false;
    return true;
}
}  // namespace

BoardText::Rows BoardText::Write(const IngameData& ingame) {
    Rows rows;
    for (int32_t r = 0; r < kMap; ++r) {
        std::string& row = rows[r];
        row.assign(kMap, '.');
        // Turns the top-down row number into y: r = 0 gives y = 7, r = 7 gives y = 0.
        int32_t y = kMap - 1 - r;
        for (int32_t x = 0; x < kMap; ++x) {
            auto t = ingame.mapDatas[x][y].type;
            // A shadow is written as '.', so it reads back as an empty cell.
            if (t != TileData::TILE_TYPE::NONE && t != TileData::TILE_TYPE::SHADOW)
                row[x] = (char)('0' + static_cast<int32_t>(t));
        }
    }
    return rows;
}

bool BoardText::Read(std::span<const std::string> rows, IngameData& ingame) {
    if (rows.size() != (size_t)kMap) return false;
    for (const auto& row : rows)
        if (!ValidRow(row)) return false;
    for (int32_t r = 0; r < kMap; ++r) {
        int32_t y = kMap - 1 - r;
        for (int32_t x = 0; x < kMap; ++x) {
            char c = rows[r][x];
            ingame.mapDatas[x][y].type =
                c == '.' ? TileData::TILE_TYPE::NONE : static_cast<TileData::TILE_TYPE>(c - '0');
        }
    }
    return true;
}

bool BoardText::Read(std::initializer_list<std::string_view> rows, IngameData& ingame) {
    // Copies the views, since the span overload needs real strings.
    std::vector<std::string> v(rows.begin(), rows.end());
    return Read(std::span<const std::string>(v), ingame);
}
