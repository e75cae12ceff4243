#pragma once
// One row of "dailyBonus": the coins paid on one day of the seven-day cycle.
#include <cstdint>

#include "util/Json.h"

struct DailyBonusTable {
    int32_t index = 0;  // day number, from 1
    int32_t reward = 0;
};

inline void from_json(const Util::JsonValue& j, DailyBonusTable& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "reward", t.reward);
}
inline void to_json(Util::JsonValue& j, const DailyBonusTable& t) {
    j = Util::JsonValue{{"index", t.index}, {"reward", t.reward}};
}
