#pragma once
// The stored progress of one constellation star: collected stars credited to it so far.
// The list of them is stored as one value (Data::constellationStarSaveDatas).
#include <cstdint>
#include <memory>
#include <vector>

#include "util/Serialization.h"

struct ConstellationStarSaveData {
    int32_t constellationIndex = 0;
    int32_t starIndex = 0;
    int32_t star = 0;

    // One bound for constellation progress: the tables may hold at most this many stars in
    // all, and stored progress at most this many records.
    static constexpr uint32_t kMaxRecords = 100000;
};

using ConstellationStarSaveDatas = std::vector<std::shared_ptr<ConstellationStarSaveData>>;

namespace Util {
template <>
struct Serializer<ConstellationStarSaveDatas> {
    static constexpr uint8_t kTag = 3;
    static constexpr uint32_t kMaxRecords = ConstellationStarSaveData::kMaxRecords;
    static void Write(BinaryWriter& w, const ConstellationStarSaveDatas& list);
    static bool Read(BinaryReader& r, ConstellationStarSaveDatas& out);
};
}  // namespace Util
