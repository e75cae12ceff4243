#pragma once
// One row of "block": a block's number and the cells of its shape.
#include <cstdint>
#include <vector>

#include "data/TileTable.h"
#include "util/Json.h"

struct BlockTable {
    int32_t index = 0;
    std::vector<TileTable> tiles;
};

inline void from_json(const Util::JsonValue& j, BlockTable& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "tiles", t.tiles);
}
inline void to_json(Util::JsonValue& j, const BlockTable& t) {
    j = Util::JsonValue{{"index", t.index}, {"tiles", t.tiles}};
}
