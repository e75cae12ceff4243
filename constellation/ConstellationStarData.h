#pragma once
// One star of a run-time constellation: its picture row, its stored progress (the same record
// the player data stores) and the two needs copied from its constellation.
#include <cstdint>
#include <memory>

#include "constellation/ConstellationStarSaveData.h"
#include "data/ConstellationMapStarTableData.h"
#include "data/ConstellationTableData.h"

class ConstellationStarData {
  public:
    ConstellationStarData(std::shared_ptr<const ConstellationMapStarTableData> table,
                          std::shared_ptr<ConstellationStarSaveData> save,
                          const ConstellationTableData& constellation);

    // maxBigStar for a BIG star, maxSmallStar for any other size.
    int32_t GetNeedStar() const;

    bool isClear = false;
    std::shared_ptr<const ConstellationMapStarTableData> tableData;
    std::shared_ptr<ConstellationStarSaveData> saveData;
    int32_t maxBigStar = 0;
    int32_t maxSmallStar = 0;
};
