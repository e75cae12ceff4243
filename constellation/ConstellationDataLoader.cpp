#include "constellation/ConstellationDataLoader.h"

#include "data/Data.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Debug.h"

namespace {
std::shared_ptr<ConstellationStarSaveData> GetConstellationSaveData(
    ConstellationStarSaveDatas& list, int32_t constellationIndex, int32_t starIndex) {
    for (const auto& s : list)
        if (s && s->constellationIndex == constellationIndex && s->starIndex == starIndex) return s;
    auto made = std::make_shared<ConstellationStarSaveData>();
    made->constellationIndex = constellationIndex;
    made->starIndex = starIndex;
    list.push_back(made);
    return made;
}
}  // namespace

std::vector<std::shared_ptr<ConstellationData>> ConstellationDataLoader::Load() {
    const Table& table = DataManager::table();
    auto& saves = DataManager::data().constellationStarSaveDatas;
    std::vector<std::shared_ptr<ConstellationData>> result;
    result.reserve(table.constellationTables.size());
    for (const auto& row : table.constellationTables) {
        auto c = std::make_shared<ConstellationData>();
        c->index = row->index;
        c->tableData = row;
        const ConstellationMapTableData* map = table.GetConstellationMapTable(row->index);
        if (!map) {
            Debug::LogError(fmt::format("No MapTable Index = {}", row->index));
            // No picture at all leaves the constellation without stars (complete).
            if (!table.constellationMapTables.empty()) map = &table.constellationMapTables.front();
        }
        bool allLit = true;
        if (map) {
            c->starDatas.reserve(map->stars.size());
            for (const auto& star : map->stars) {
                auto save = GetConstellationSaveData(saves, row->index, star->index);
                auto s = std::make_shared<ConstellationStarData>(star, std::move(save), *row);
                allLit = allLit && s->isClear;
                c->starDatas.push_back(std::move(s));
            }
        }
        c->state = allLit ? ConstellationData::CONSTELLATION_STATE::CLEAR
                          : ConstellationData::CONSTELLATION_STATE::NOT_CLEAR;
        result.push_back(std::move(c));
    }
    return result;
}
