#pragma once
// One row of "constellation": the star picture of one constellation. The stars are shared:
// the run-time constellation objects keep them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstellationMapStarTableData.h"
#include "util/Json.h"

struct ConstellationMapTableData {
    int32_t index = 0;  // matches ConstellationTableData::index
    std::string name;   // a label; nothing displays it
    std::vector<std::shared_ptr<const ConstellationMapStarTableData>> stars;  // lighting order

    // The star with that index, or nothing.
    const ConstellationMapStarTableData* FindStar(int32_t starIndex) const {
        for (const auto& s : stars)
            if (s->index == starIndex) return s.get();
        return nullptr;
    }
};

inline void from_json(const Util::JsonValue& j, ConstellationMapTableData& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "name", t.name);
    std::vector<ConstellationMapStarTableData> stars;
    Util::JsonField(j, "stars", stars);
    t.stars.clear();
    t.stars.reserve(stars.size());
    for (auto& s : stars)
        t.stars.push_back(std::make_shared<const ConstellationMapStarTableData>(s));
}
inline void to_json(Util::JsonValue& j, const ConstellationMapTableData& t) {
    Util::JsonValue stars = Util::JsonValue::array();
    for (const auto& s : t.stars) stars.push_back(Util::JsonValue(*s));
    j = Util::JsonValue{{"index", t.index}, {"name", t.name}, {"stars", std::move(stars)}};
}
