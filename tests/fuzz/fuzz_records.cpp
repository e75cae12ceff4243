// The other stored records (daily bonus place, constellation progress) from raw record bytes;
// the first byte picks the record. Decoded records encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "constellation/ConstellationStarSaveData.h"
#include "data/DailyBonusData.h"
#include "util/Serialization.h"

namespace {
template <typename T>
void RoundTrip(std::span<const uint8_t> bytes) {
    using Util::Serialization;
    T value{};
    if (!Serialization::ReadBytes(bytes, value)) return;
    std::vector<uint8_t> again = Serialization::GetSerialize(value);
    FUZZ_CHECK(std::vector<uint8_t>(bytes.begin(), bytes.end()) == again);
    T back{};
    FUZZ_CHECK(Serialization::ReadBytes(std::span<const uint8_t>(again), back));
    FUZZ_CHECK(Serialization::GetSerialize(back) == again);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    if (size == 0) return 0;
    std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] & 1) {
        RoundTrip<DailyBonusData>(bytes);
    } else {
        RoundTrip<ConstellationStarSaveDatas>(bytes);
        ConstellationStarSaveDatas list;
        if (Util::Serialization::ReadBytes(bytes, list)) {
            FUZZ_CHECK(list.size() <= ConstellationStarSaveData::kMaxRecords);
            for (const auto& s : list) FUZZ_CHECK(s && s->star >= 0);
        }
    }
    return 0;
}
