#pragma once
// One row of "achieve_score": a score threshold and the game-service achievement it names.
#include <cstdint>
#include <string>

#include "util/Json.h"

struct AchieveScoreTable {
    int32_t index = 0;
    int64_t score = 0;
    std::string id;
};

inline void from_json(const Util::JsonValue& j, AchieveScoreTable& t) {
    Util::JsonField(j, "index", t.index);
    Util::JsonField(j, "score", t.score);
    Util::JsonField(j, "id", t.id);
}
inline void to_json(Util::JsonValue& j, const AchieveScoreTable& t) {
    j = Util::JsonValue{{"index", t.index}, {"score", t.score}, {"id", t.id}};
}
