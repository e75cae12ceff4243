/*
 * Ties the table members to their loaders and settles what a single loader cannot judge:
 * references from one table to another and totals over whole tables. The bindings from Members
 * fill the arrays first, then CheckConsistency prunes and renumbers them, and IsPlayable judges
 * what is left. Faulty rows are logged and dropped, so loading goes on with the remaining ones.
 */
#include "data/Table.h"

#include <limits>
#include <unordered_map>

#include "constellation/ConstellationStarSaveData.h"
#include "data/TableLoad.h"
#include "engine/Debug.h"

const MemberBindings<Table>& Table::Members() {
    // Built once, on the first call, and shared from then on. The entries are move-only
    // unique_ptrs, which a braced initializer list could not hand over, hence the push_back calls.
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

// Run this once per load. It turns block indexes into positions, so a second pass would look up
// positions as if they were indexes: with blocks 1 and 3, a row for block 3 becomes 2, which then
// names no block.
void Table::CheckConsistency() {
    std::unordered_map<int32_t, size_t> blockAt;  // block index -> first position
    blockAt.reserve(blockTables.size());
    // emplace keeps the earlier entry, so a repeated index would resolve to its first position.
    for (size_t p = 0; p < blockTables.size(); ++p) blockAt.emplace(blockTables[p].index, p);
    std::vector<SpwanTable> sound;
    sound.reserve(spwanTables.size());
    // The draw sums the weights in 32 bits.
    int64_t weight = 0;
    for (size_t row = 0; row < spwanTables.size(); ++row) {
        SpwanTable s = spwanTables[row];
        auto found = blockAt.find(s.index);
        if (found == blockAt.end()) {
            Debug::LogError(
                fmt::format("Table probability row {}: index {} names no block", row, s.index));
            continue;
        }
        // The sum is 64-bit, so the test itself cannot overflow. A refused row adds nothing, and a
        // later, lighter row may still fit.
        if (weight + s.probability > std::numeric_limits<int32_t>::max()) {
            Debug::LogError(fmt::format(
                "Table probability row {}: the weights add up to more than 32 bits", row));
            continue;
        }
        weight += s.probability;
        // From a zero-based position to the 1-based index the row stores: a block found at
        // position 3 gives 4.
        s.index = static_cast<int32_t>(found->second) + 1;
        sound.push_back(s);
    }
    spwanTables = std::move(sound);
    LimitConstellationStars();
}

void Table::LimitConstellationStars() {
    // Every star of every constellation keeps one progress record, and the stored progress
    // holds at most kMaxRecords of them: constellations beyond that could never be saved.
    std::unordered_map<int32_t, size_t> starsOf;  // picture index -> its star count
    starsOf.reserve(constellationMapTables.size());
    for (const auto& m : constellationMapTables) starsOf.emplace(m.index, m.stars.size());
    // A constellation without its own picture is drawn with the first one.
    size_t fallback = constellationMapTables.empty() ? 0 : constellationMapTables[0].stars.size();
    size_t total = 0;
    for (size_t row = 0; row < constellationTables.size(); ++row) {
        auto found = starsOf.find(constellationTables[row]->index);
        size_t stars = found == starsOf.end() ? fallback : found->second;
        // The list is cut here, not thinned out: if the limit were 100 and 90 stars were counted,
        // a row of 12 would end it even if the next had just 5.
        if (total + stars > kMaxConstellationStars) {
            Debug::LogError(
                fmt::format("Table constellation_name row {}: the constellations "
                            "from here on hold more than {} stars in all",
                            row, kMaxConstellationStars));
            constellationTables.resize(row);
            break;
        }
        total += stars;
    }
}

bool Table::IsPlayable() const {
    if (blockTables.empty() || spwanTables.empty()) return false;
    // The rows that unlock at score 0 must give the draw a positive weight.
    int64_t weight = 0;
    // Stops at the first row with a positive reach_score, so the leading rows alone count: scores
    // 0, 0, 50, 0 add up the first two weights.
    for (const auto& s : spwanTables) {
        if (s.reach_score > 0) break;
        weight += s.probability;
    }
    return weight > 0;
}

// The pointer leads into the vector and is valid until constellationMapTables is changed or
// reloaded.
const ConstellationMapTableData* Table::GetConstellationMapTable(int32_t index) const {
    for (const auto& m : constellationMapTables)
        if (m.index == index) return &m;
    return nullptr;
}
