/*
 * Load pairs each constellation row with its picture by index and joins every star of that picture
 * to a stored progress record. SaveIndex finds these records and appends missing ones to the saved
 * list itself, so the list may grow during the walk. The state then follows from the stars.
 * Trimming the list comes last, because it needs the finished stars to tell which records are in
 * use.
 */
#include "constellation/ConstellationDataLoader.h"

#include <unordered_map>

#include "data/Data.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Debug.h"

namespace {
// Stored records by (constellation, star), the first one for a star winning; new records
// are appended to the list for stars that have none yet.
class SaveIndex {
  public:
    explicit SaveIndex(ConstellationStarSaveDatas& list) : m_list(list) {
        m_byStar.reserve(list.size());
        // Empty entries are skipped, and emplace leaves an existing key alone, which is what makes
        // the first record for a star win.
        for (const auto& s : list)
            if (s) m_byStar.emplace(Key(s->constellationIndex, s->starIndex), s);
    }
    // Returns the same shared object that the list holds, so progress written through a star is
    // also in the stored data.
    std::shared_ptr<ConstellationStarSaveData> Get(int32_t constellationIndex, int32_t starIndex) {
        // One call both looks up and reserves the place; the null is replaced below when the key
        // was new.
        auto [it, added] = m_byStar.emplace(Key(constellationIndex, starIndex), nullptr);
        if (added) {
            auto made = std::make_shared<ConstellationStarSaveData>();
            made->constellationIndex = constellationIndex;
            made->starIndex = starIndex;
            m_list.push_back(made);
            it->second = std::move(made);
        }
        return it->second;
    }

  private:
    static uint64_t Key(int32_t c, int32_t s) {
        // Going through uint32_t keeps a negative star index from spreading its sign into the
        // upper half. Constellation 1, star 2 gives 0x0000000100000002.
        return (uint64_t(uint32_t(c)) << 32) | uint32_t(s);
    }
    ConstellationStarSaveDatas& m_list;
    std::unordered_map<uint64_t, std::shared_ptr<ConstellationStarSaveData>> m_byStar;
};

// Records of stars no picture has any more are kept (a table may bring them back), unless
// the list would then outgrow what can be stored.
void DropOrphansBeyondTheBound(ConstellationStarSaveDatas& saves,
                               const std::vector<std::shared_ptr<ConstellationData>>& built) {
    if (saves.size() <= ConstellationStarSaveData::kMaxRecords) return;
    std::unordered_map<const ConstellationStarSaveData*, bool> used;
    for (const auto& c : built)
        for (const auto& s : c->starDatas) used[s->saveData.get()] = true;
    ConstellationStarSaveDatas kept;
    kept.reserve(used.size());
    for (auto& s : saves)
        if (s && used.count(s.get())) kept.push_back(std::move(s));
    Debug::LogError(
        fmt::format("Stored constellation progress: {} records of stars no longer in "
                    "the pictures were dropped to stay within {}",
                    saves.size() - kept.size(), ConstellationStarSaveData::kMaxRecords));
    saves = std::move(kept);
}
}  // namespace

std::vector<std::shared_ptr<ConstellationData>> ConstellationDataLoader::Load() {
    const Table& table = DataManager::table();
    auto& saves = DataManager::data().constellationStarSaveDatas;
    std::unordered_map<int32_t, const ConstellationMapTableData*> pictures;
    pictures.reserve(table.constellationMapTables.size());
    // The map points into the table's own vector and is used only within this call. For a repeated
    // index the first picture stays.
    for (const auto& m : table.constellationMapTables) pictures.emplace(m.index, &m);
    SaveIndex index(saves);
    std::vector<std::shared_ptr<ConstellationData>> result;
    result.reserve(table.constellationTables.size());
    for (const auto& row : table.constellationTables) {
        auto c = std::make_shared<ConstellationData>();
        c->index = row->index;
        c->tableData = row;
        auto found = pictures.find(row->index);
        const ConstellationMapTableData* map = found == pictures.end() ? nullptr : found->second;
        if (!map) {
            Debug::LogError(fmt::format("No MapTable Index = {}", row->index));
            // No picture at all leaves the constellation without stars (complete).
            if (!table.constellationMapTables.empty()) map = &table.constellationMapTables.front();
        }
        // Starts true and falls with the first unlit star, so a constellation without stars counts
        // as complete.
        bool allLit = true;
        if (map) {
            c->starDatas.reserve(map->stars.size());
            for (const auto& star : map->stars) {
                auto save = index.Get(row->index, star->index);
                auto s = std::make_shared<ConstellationStarData>(star, std::move(save), *row);
                allLit = allLit && s->isClear;
                c->starDatas.push_back(std::move(s));
            }
        }
        c->state = allLit ? ConstellationData::CONSTELLATION_STATE::CLEAR
                          : ConstellationData::CONSTELLATION_STATE::NOT_CLEAR;
        result.push_back(std::move(c));
    }
    DropOrphansBeyondTheBound(saves, result);
    return result;
}
