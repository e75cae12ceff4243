/*
 * Replaces the ids held in the fields with those from a JSON config text, one key at a time.
 * Achievements pairs each key with the address of its field, so Load can fill them all in one
 * loop. Whatever the config leaves out keeps its current value, which makes a partial config
 * usable.
 */
#include "services/GPGSIds.h"

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"

// The keys must match the config letter for letter; note that achievement_score100000000 has no
// underscore before its number. The pointers lead to the fields themselves, so writing through
// them changes the ids.
std::vector<std::pair<std::string_view, std::string*>> GPGSIds::Achievements() {
    return {
        {"achievement_score_3000", &achievement_score_3000},
        {"achievement_score_4500", &achievement_score_4500},
        {"achievement_score_6000", &achievement_score_6000},
        {"achievement_score_8000", &achievement_score_8000},
        {"achievement_score_10000", &achievement_score_10000},
        {"achievement_score_13000", &achievement_score_13000},
        {"achievement_score_17000", &achievement_score_17000},
        {"achievement_score_22000", &achievement_score_22000},
        {"achievement_score_27000", &achievement_score_27000},
        {"achievement_score_33000", &achievement_score_33000},
        {"achievement_score_40000", &achievement_score_40000},
        {"achievement_score_50000", &achievement_score_50000},
        {"achievement_score_60000", &achievement_score_60000},
        {"achievement_score_70000", &achievement_score_70000},
        {"achievement_score_80000", &achievement_score_80000},
        {"achievement_score_90000", &achievement_score_90000},
        {"achievement_score_100000", &achievement_score_100000},
        {"achievement_score_200000", &achievement_score_200000},
        {"achievement_score_400000", &achievement_score_400000},
        {"achievement_score_800000", &achievement_score_800000},
        {"achievement_score_1600000", &achievement_score_1600000},
        {"achievement_score_3200000", &achievement_score_3200000},
        {"achievement_score_6400000", &achievement_score_6400000},
        {"achievement_score_13000000", &achievement_score_13000000},
        {"achievement_score_50000000", &achievement_score_50000000},
        {"achievement_score100000000", &achievement_score100000000},
        {"achievement_score_1000000000", &achievement_score_1000000000},
        {"achievement_score_2000000000", &achievement_score_2000000000},
        {"achievement_score_3000000000", &achievement_score_3000000000},
        {"achievement_score_40000000000", &achievement_score_40000000000},
    };
}

bool GPGSIds::Load() {
    auto text = Resources::LoadText("Config/gpgs");
    if (!text) return false;
    // The false turns exceptions off: malformed text gives a discarded value, which is no object
    // and so ends in the same branch as a valid array or number.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Debug::LogError("Config/gpgs is not a JSON object; using built-in ids");
        return false;
    }
    auto take = [&](std::string_view key, std::string& out) {
        auto it = j.find(key);
        // A missing key, a value that is not a string and an empty string are all passed over, so
        // a blank entry cannot wipe an id.
        if (it != j.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            out = it->get<std::string>();
    };
    take("leaderboard_rank", leaderboard_rank);
    for (auto& [key, id] : Achievements()) take(key, *id);
    // True means an object was read, not that an id changed: "{}" gets here too.
    return true;
}
