#pragma once
// One cell of a block shape in the block table, in cell units.
#include <cstdint>

#include "util/Json.h"

struct TileTable {
    int32_t x = 0;
    int32_t y = 0;
};

inline void from_json(const Util::JsonValue& j, TileTable& t) {
    Util::JsonField(j, "x", t.x);
    Util::JsonField(j, "y", t.y);
}
inline void to_json(Util::JsonValue& j, const TileTable& t) {
    j = Util::JsonValue{{"x", t.x}, {"y", t.y}};
}
