#pragma once
// One cell of the board, or one tile of a block shape.
#include <cstdint>

class TileData {
  public:
    enum class TILE_TYPE : int32_t { NONE = 0, TYPE_01 = 1, TYPE_02 = 2, TYPE_03 = 3, SHADOW = 4 };
    enum class COIN_TYPE : int32_t { NONE = 0, ONE = 1, THREE = 2 };

    TileData() = default;
    TileData(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    TileData(const TileData&) = default;
    TileData& operator=(const TileData&) = default;

    // Empties the cell: no colour, no coin, no star.
    void Clear() {
        type = TILE_TYPE::NONE;
        coinType = COIN_TYPE::NONE;
        isStar = false;
    }
    bool IsEmpty() const { return type == TILE_TYPE::NONE; }

    int32_t x = 0;
    int32_t y = 0;
    TILE_TYPE type = TILE_TYPE::NONE;
    COIN_TYPE coinType = COIN_TYPE::NONE;
    bool isStar = false;
};
