#pragma once
// One row of "constellation_name": a constellation's number (play order), reward, display
// name key and the stars needed to light a small and a big star.
#include <cstdint>
#include <string>

#include "util/Json.h"

struct ConstellationTableData {
    int32_t index = 0;
    int32_t reward = 0;
    std::string name_key;
    int32_t needstar_s = 0;
    int32_t needstar_l = 0;
};

inline void from_json(const Util::JsonValue& j, ConstellationTableData& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "reward", t.reward);
    Util::JsonField(j, "name_key", t.name_key);
    Util::JsonField(j, "needstar_s", t.needstar_s);
    Util::JsonField(j, "needstar_l", t.needstar_l);
}
inline void to_json(Util::JsonValue& j, const ConstellationTableData& t) {
    j = Util::JsonValue{{"index", t.index},
                        {"reward", t.reward},
                        {"name_key", t.name_key},
                        {"needstar_s", t.needstar_s},
                        {"needstar_l", t.needstar_l}};
}
