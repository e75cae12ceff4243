/*
 * Stores the claim time as 64-bit whole seconds since 1970, then the day position in 32 bits;
 * reading keeps that order and leaves `out` untouched on failure.
 */
#include "data/DailyBonusData.h"

namespace Util {

void Serializer<DailyBonusData>::Write(BinaryWriter& w, const DailyBonusData& d) {
    w.I64(d.rewardTime.time_since_epoch().count());
    w.I32(d.rewardIndex);
}

bool Serializer<DailyBonusData>::Read(BinaryReader& r, DailyBonusData& out) {
    int64_t seconds = 0;
    int32_t index = 0;
    if (!r.I64(seconds) || !r.I32(index)) return false;
    if (seconds < 0) return r.Fail();
    out.rewardTime = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    out.rewardIndex = index;
    return true;
}

}  // namespace Util
