#include "data/DailyBonusData.h"

#include "data/TableLoad.h"

namespace Util {

void Serializer<DailyBonusData>::Write(BinaryWriter& w, const DailyBonusData& d) {
    w.I64(d.rewardTime.time_since_epoch().count());
    w.I32(d.rewardIndex);
}

bool Serializer<DailyBonusData>::Read(BinaryReader& r, DailyBonusData& out) {
    int64_t seconds = 0;
    if (!r.I64(seconds)) return false;
    auto latest =
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()) +
        std::chrono::hours(24);
    if (seconds < 0 || seconds > latest.time_since_epoch().count()) return r.Fail();
    out.rewardTime = std::chrono::sys_seconds(std::chrono::seconds(seconds));
    return r.I32In(out.rewardIndex, 0, static_cast<int32_t>(DailyBonusLoad::kMaxDays) - 1);
}

}  // namespace Util
