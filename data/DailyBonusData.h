#pragma once
// The player's place in the seven-day bonus strip: when the last bonus was collected (00:00
// UTC of that day; the zero time before the first) and which day is next.
#include <chrono>
#include <cstdint>

#include "util/Serialization.h"

struct DailyBonusData {
    std::chrono::sys_seconds rewardTime{};  // the zero time: 1970-01-01 00:00 UTC
    int32_t rewardIndex = 0;                // next day's position in Data::dailyBonusRewards
};

namespace Util {
template <>
struct Serializer<DailyBonusData> {
    static constexpr uint8_t kTag = 2;
    static void Write(BinaryWriter& w, const DailyBonusData& d);
    // Refuses only a time before 1970. A day position outside the strip and a claim time
    // ahead of the clock are mended by DataLoader, which knows the strip and the clock.
    static bool Read(BinaryReader& r, DailyBonusData& out);
};
}  // namespace Util
