/*
 * Writes the star progress list as a count followed by three 32-bit values per record, and reads
 * it back in the same order.
 */
#include "constellation/ConstellationStarSaveData.h"

#include <limits>

namespace Util {

void Serializer<ConstellationStarSaveDatas>::Write(BinaryWriter& w,
                                                   const ConstellationStarSaveDatas& list) {
    // Empty entries are not written, so they must not be counted either, or the reader would
    // expect records that never come.
    size_t n = 0;
    for (const auto& s : list) n += s ? 1 : 0;
    w.Length(n);
    for (const auto& s : list) {
        if (!s) continue;
        w.I32(s->constellationIndex);
        w.I32(s->starIndex);
        w.I32(s->star);
    }
}

bool Serializer<ConstellationStarSaveDatas>::Read(BinaryReader& r,
                                                  ConstellationStarSaveDatas& out) {
    uint32_t n = 0;
    if (!r.Length(n, 0, kMaxRecords, 12)) return false;
    out.clear();
    out.reserve(n);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (uint32_t i = 0; i < n; ++i) {
        auto s = std::make_shared<ConstellationStarSaveData>();
        // A negative star count is refused. On failure the list keeps the records read so far, so
        // the caller must heed the result.
        if (!r.I32(s->constellationIndex) || !r.I32(s->starIndex) || !r.I32In(s->star, 0, kMax))
            return false;
        out.push_back(std::move(s));
    }
    return true;
}

}  // namespace Util
