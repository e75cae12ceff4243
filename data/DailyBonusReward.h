#pragma once
// One card of the daily-bonus strip: the day number shown and its coins.
#include <cstdint>

struct DailyBonusReward {
    int32_t index = 0;
    int32_t reward = 0;
};
