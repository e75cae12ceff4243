#pragma once
// One row of "probability": which block joins the random supply, from which score, how often.
#include <cstdint>

#include "util/Json.h"

struct SpwanTable {
    int32_t index = 0;        // 1-based position of the block in Data::blocks
    int32_t probability = 0;  // weight in the draw once unlocked
    int32_t reach_score = 0;  // score from which the row takes part
};

inline void from_json(const Util::JsonValue& j, SpwanTable& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "probability", t.probability);
    Util::JsonField(j, "reach_score", t.reach_score);
}
inline void to_json(Util::JsonValue& j, const SpwanTable& t) {
    j = Util::JsonValue{
        {"index", t.index}, {"probability", t.probability}, {"reach_score", t.reach_score}};
}
