/*
 * Keeps running totals of play in one shared record and moves them to and from JSON text in the
 * preferences. The Add methods change the record in memory only; Save writes what it holds at that
 * moment. Load starts from a fresh record, so it has to run before counting begins, or the counts
 * made so far are lost.
 */
#include "data/GameStats.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/SaveKeyString.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {
constexpr int64_t kMaxCount = int64_t{1} << 52;  // exact in every JSON reader

// A missing key, a fraction or a string reads as 0, and a stored -5 is raised to 0, so one bad
// field does not reject the whole record.
int64_t Bounded(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return 0;
    return std::clamp<int64_t>(it->get<int64_t>(), 0, kMaxCount);
}
}  // namespace

GameStats& GameStats::Instance() {
    static GameStats stats;
    return stats;
}

void GameStats::Load() {
    *this = GameStats{};
    std::string text = PlayerPrefs::GetString(SaveKeyString::STATS);
    if (!text.empty() && !FromJson(text)) {
        Debug::LogError(fmt::format("No Key_{}", SaveKeyString::STATS));
        *this = GameStats{};
    }
}

void GameStats::Save() const {
    PlayerPrefs::SetString(SaveKeyString::STATS, ToJson());
}

void GameStats::AddPlacement(int32_t lines, int32_t combo, bool perfect) {
    totalLines = std::min(totalLines + std::max(lines, 0), kMaxCount);
    bestCombo = std::max(bestCombo, combo);
    if (perfect) perfectClears = std::min(perfectClears + 1, kMaxCount);
}

void GameStats::AddPlayTime(double seconds) {
    // NaN fails both comparisons and is dropped too; a step of an hour or more adds nothing at all
    // rather than being cut to fit.
    if (seconds > 0 && seconds < 3600) secondsPlayed += seconds;
}

void GameStats::AddGame(int64_t score) {
    gamesPlayed = std::min(gamesPlayed + 1, kMaxCount);
    best = std::max(best, score);
    // A score of -20 enters the average as 0.
    recentScores.push_back(std::max<int64_t>(score, 0));
    while (recentScores.size() > kRecentGames) recentScores.pop_front();
}

double GameStats::RecentAverage() const {
    if (recentScores.empty()) return 0;
    double sum = 0;
    for (int64_t s : recentScores) sum += static_cast<double>(s);
    return sum / static_cast<double>(recentScores.size());
}

std::string GameStats::ToJson() const {
    nlohmann::ordered_json j;
    j["gamesPlayed"] = gamesPlayed;
    j["best"] = best;
    j["recentScores"] = recentScores;
    j["totalLines"] = totalLines;
    j["bestCombo"] = bestCombo;
    j["perfectClears"] = perfectClears;
    j["constellations"] = constellations;
    // The fraction is left out of the text: 59.9 is stored as 59, while the record in memory keeps
    // it.
    j["secondsPlayed"] = static_cast<int64_t>(secondsPlayed);
    return j.dump();
}

bool GameStats::FromJson(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    GameStats s;
    s.gamesPlayed = Bounded(j, "gamesPlayed");
    s.best = Bounded(j, "best");
    s.totalLines = Bounded(j, "totalLines");
    // Capped before narrowing: a stored 2^40 passes Bounded but would not fit an int32.
    s.bestCombo = static_cast<int32_t>(std::min<int64_t>(Bounded(j, "bestCombo"), INT32_MAX));
    s.perfectClears = Bounded(j, "perfectClears");
    s.constellations = Bounded(j, "constellations");
    s.secondsPlayed = static_cast<double>(Bounded(j, "secondsPlayed"));
    if (auto it = j.find("recentScores"); it != j.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_number_integer() && s.recentScores.size() < kRecentGames)
                s.recentScores.push_back(std::clamp<int64_t>(v.get<int64_t>(), 0, kMaxCount));
    recentScores.clear();
    *this = std::move(s);
    return true;
}
