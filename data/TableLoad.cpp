/*
 * Finds the text of a table resource and holds the row rules of the table kinds.
 * TableLoadOf::GetValue parses the text and passes the rows through CheckRow in file order; an
 * empty string accepts a row, other text is logged as the reason and the row is left out. Rules
 * that need another table are left to Table::CheckConsistency.
 */
#include "data/TableLoad.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "engine/Debug.h"
#include "engine/Resources.h"

std::optional<std::string> TableLoad::LoadText() const {
    // Read quietly: the missing-file line below is the one the log should show.
    std::string base = Resources::PathOf("Table/" + path);
    // The name with ".json" is tried first, then the bare name; the first file that can be read
    // wins.
    for (const char* ext : {".json", ""})
        if (auto text = Resources::ReadFile(base + ext)) return text;
    Debug::LogError(fmt::format("No file path : {0}", path));
    return std::nullopt;
}

void TableLoad::LogRowFault(size_t row, std::string_view reason) const {
    Debug::LogError(fmt::format("Table {} row {}: {}", path, row, reason));
}

void TableLoad::LogTableFault(std::string_view reason) const {
    Debug::LogError(fmt::format("Table {}: {}", path, reason));
}

// Repeated indexes pass, so several rows may add weight to the same block, for example from
// different scores. A weight of 0 is allowed too.
std::string SpwanLoad::CheckRow(const SpwanTable& row, const std::vector<SpwanTable>&) const {
    if (row.index < 1) return fmt::format("index {} is out of range", row.index);
    if (row.probability < 0) return fmt::format("probability {} is negative", row.probability);
    return {};
}

std::string BlockLoad::CheckRow(const BlockTable& row, const std::vector<BlockTable>&) const {
    if (row.index < 1) return fmt::format("index {} is out of range", row.index);
    if (row.tiles.empty()) return "the shape has no tiles";
    if (row.tiles.size() > kMaxTiles)
        return fmt::format("the shape has {} tiles, more than {}", row.tiles.size(), kMaxTiles);
    // An ordered set, because std::pair has no standard hash.
    std::set<std::pair<int32_t, int32_t>> cells;
    // Seeding the bounds from the first tile relies on the empty check above.
    int32_t minX = row.tiles[0].x, maxX = minX, minY = row.tiles[0].y, maxY = minY;
    for (const auto& t : row.tiles) {
        // Bounding the offsets first keeps the span arithmetic below small: at most 100 - (-100) +
        // 1 = 201.
        if (t.x < -kMaxOffset || t.x > kMaxOffset || t.y < -kMaxOffset || t.y > kMaxOffset)
            return fmt::format("tile ({}, {}) is out of range", t.x, t.y);
        if (!cells.insert({t.x, t.y}).second)
            return fmt::format("tile ({}, {}) is listed twice", t.x, t.y);
        minX = std::min(minX, t.x);
        maxX = std::max(maxX, t.x);
        minY = std::min(minY, t.y);
        maxY = std::max(maxY, t.y);
    }
    // Both ends count: x from -2 to 7 is 10 columns and passes, -2 to 8 is 11 and is refused.
    if (maxX - minX + 1 > kMaxShapeSpan || maxY - minY + 1 > kMaxShapeSpan)
        return fmt::format("the shape spans {} columns and {} rows, more than {}", maxX - minX + 1,
                           maxY - minY + 1, kMaxShapeSpan);
    // Comes last because Add also records the index. A row refused earlier does not claim its
    // index, so a later sound row can still use it.
    if (!m_indexes.Add(row.index)) return fmt::format("index {} is used twice", row.index);
    return {};
}

std::string DailyBonusLoad::CheckRow(const DailyBonusTable& row,
                                     const std::vector<DailyBonusTable>& accepted) const {
    // Counts accepted rows, not file rows: a faulty day takes no place, and the eighth sound one
    // is refused.
    if (accepted.size() >= kMaxDays) return fmt::format("more than {} days", kMaxDays);
    if (row.reward < 0) return fmt::format("reward {} is negative", row.reward);
    return {};
}

std::string ConstellationMapLoad::CheckRow(const ConstellationMapTableData& row,
                                           const std::vector<ConstellationMapTableData>&) const {
    if (row.stars.empty()) return "the picture has no stars";
    std::unordered_set<int32_t> seen;
    for (const auto& s : row.stars)
        if (!seen.insert(s->index).second) return fmt::format("star {} is listed twice", s->index);
    // Needs its own pass after the indexes are collected, since a line may start at a star listed
    // further down. A star that starts at itself passes.
    for (const auto& s : row.stars)
        if (!seen.count(s->start))
            return fmt::format("the line to star {} starts at star {}, which is not in the picture",
                               s->index, s->start);
    if (!m_indexes.Add(row.index)) return fmt::format("index {} is used twice", row.index);
    return {};
}

std::string ConstellationLoad::CheckRow(const ConstellationTableData& row,
                                        const std::vector<ConstellationTableData>&) const {
    if (row.index < 1) return fmt::format("index {} is out of range", row.index);
    if (row.reward < 0) return fmt::format("reward {} is negative", row.reward);
    // Zero is a valid need; the two counts are checked together and reported in one message.
    if (row.needstar_s < 0 || row.needstar_l < 0)
        return fmt::format("star needs {} and {} must not be negative", row.needstar_s,
                           row.needstar_l);
    if (!m_indexes.Add(row.index)) return fmt::format("index {} is used twice", row.index);
    return {};
}

std::string AchieveScoreLoad::CheckRow(const AchieveScoreTable& row,
                                       const std::vector<AchieveScoreTable>&) const {
    // Neither scores nor ids are compared with earlier rows, so repeats are accepted.
    if (row.score < 0) return fmt::format("score {} is negative", row.score);
    if (row.id.empty()) return "the achievement id is empty";
    return {};
}
