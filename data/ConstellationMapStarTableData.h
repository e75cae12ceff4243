#pragma once
// One star of a constellation picture: its number, size, position in picture units and the
// star its connecting line starts from.
#include <cstdint>

#include "data/ConstellationStarSize.h"
#include "util/Json.h"

struct ConstellationMapStarTableData {
    int32_t index = 0;
    CONSTELLATION_STAR_SIZE size = CONSTELLATION_STAR_SIZE::SMALL;  // any value but BIG is small
    int32_t x = 0;
    int32_t y = 0;
    int32_t start = 0;  // index of the star the line to this one is drawn from

    bool IsBig() const { return size == CONSTELLATION_STAR_SIZE::BIG; }
};

inline void from_json(const Util::JsonValue& j, ConstellationMapStarTableData& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "size", t.size);
    Util::JsonField(j, "x", t.x);
    Util::JsonField(j, "y", t.y);
    Util::JsonField(j, "start", t.start);
}
inline void to_json(Util::JsonValue& j, const ConstellationMapStarTableData& t) {
    j = Util::JsonValue{{"index", t.index},
                        {"size", static_cast<int32_t>(t.size)},
                        {"x", t.x},
                        {"y", t.y},
                        {"start", t.start}};
}
