#pragma once
// One run-time constellation: its row of "constellation_name", its stars in picture order and
// whether it was completed (state is derived at start-up, never stored).
#include <cstdint>
#include <memory>
#include <vector>

#include "constellation/ConstellationStarData.h"
#include "data/ConstellationTableData.h"

class ConstellationData {
  public:
    enum class CONSTELLATION_STATE : int32_t {
        NOT_CLEAR = 0,         // still collecting
        CLEAR_NOT_EFFECT = 1,  // completed during this run
        CLEAR = 2,             // found complete at start-up
    };

    int32_t index = 0;
    CONSTELLATION_STATE state = CONSTELLATION_STATE::NOT_CLEAR;
    std::shared_ptr<const ConstellationTableData> tableData;
    // Stars never move once built: flights and views keep pointers to them.
    std::vector<std::shared_ptr<ConstellationStarData>> starDatas;
};
