#include "data/Table.h"

#include <limits>

#include "data/TableLoad.h"
#include "engine/Debug.h"

const MemberBindings<Table>& Table::Members() {
    static const MemberBindings<Table> members = [] {
        MemberBindings<Table> m;
        m.push_back(BindField("spwanTables", &Table::spwanTables, SpwanLoad()));
        m.push_back(BindField("blockTables", &Table::blockTables, BlockLoad()));
        m.push_back(BindField("dailyBonusTables", &Table::dailyBonusTables, DailyBonusLoad()));
        m.push_back(BindField("constellationMapTables", &Table::constellationMapTables,
                              ConstellationMapLoad()));
        m.push_back(
            BindField("constellationTables", &Table::constellationTables, ConstellationLoad()));
        m.push_back(
            BindField("achieveScoreTables", &Table::achieveScoreTables, AchieveScoreLoad()));
        return m;
    }();
    return members;
}

void Table::CheckConsistency() {
    std::vector<SpwanTable> sound;
    sound.reserve(spwanTables.size());
    // The draw sums the weights in 32 bits.
    int64_t weight = 0;
    for (size_t row = 0; row < spwanTables.size(); ++row) {
        SpwanTable s = spwanTables[row];
        size_t position = blockTables.size();
        for (size_t p = 0; p < blockTables.size(); ++p)
            if (blockTables[p].index == s.index) {
                position = p;
                break;
            }
        if (position == blockTables.size()) {
            Debug::LogError(
                fmt::format("Table probability row {}: index {} names no block", row, s.index));
            continue;
        }
        if (weight + s.probability > std::numeric_limits<int32_t>::max()) {
            Debug::LogError(fmt::format(
                "Table probability row {}: the weights add up to more than 32 bits", row));
            continue;
        }
        weight += s.probability;
        s.index = static_cast<int32_t>(position) + 1;
        sound.push_back(s);
    }
    spwanTables = std::move(sound);
}

bool Table::IsPlayable() const {
    if (blockTables.empty() || spwanTables.empty()) return false;
    // The rows that unlock at score 0 must give the draw a positive weight.
    int64_t weight = 0;
    for (const auto& s : spwanTables) {
        if (s.reach_score > 0) break;
        weight += s.probability;
    }
    return weight > 0;
}

const ConstellationMapTableData* Table::GetConstellationMapTable(int32_t index) const {
    for (const auto& m : constellationMapTables)
        if (m.index == index) return &m;
    return nullptr;
}
