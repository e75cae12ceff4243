/*
 * Joins two JSON files into rows of achievement id and score, then answers which ids a score
 * reaches.
 */
#include "server/ScoreAchievements.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace {

std::optional<nlohmann::json> ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text comes back as a discarded value, so a missing
    // file and a broken one both end as nullopt.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace

bool ScoreAchievements::Load(const std::string& resDir) {
    // Cleared before reading, so a failed reload leaves no rows from the earlier one.
    m_rows.clear();
    auto table = ReadJson(resDir + "/Table/achieve_score.json");
    auto ids = ReadJson(resDir + "/Config/gpgs.json");
    if (!table || !ids || !table->is_array() || !ids->is_object()) return false;
    for (const auto& row : *table) {
        if (!row.is_object()) continue;
        std::string key = row.value("id", std::string());
        auto id = ids->find(key);
        if (id == ids->end() || !id->is_string() || !row.contains("score") ||
            !row["score"].is_number_integer())
            continue;
        m_rows.push_back(Row{id->get<std::string>(), row["score"].get<int64_t>()});
    }
    return true;
}

std::vector<std::string> ScoreAchievements::UnlockedBy(int64_t score) const {
    std::vector<std::string> out;
    // The threshold is inclusive and earlier unlocks are not filtered out: with rows at 100, 500
    // and 1000, a score of 500 answers the first two.
    for (const auto& r : m_rows)
        if (score >= r.score) out.push_back(r.id);
    return out;
}
