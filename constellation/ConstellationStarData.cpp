/*
 * Joins a star's table row with its saved progress.
 */
#include "constellation/ConstellationStarData.h"

ConstellationStarData::ConstellationStarData(
    std::shared_ptr<const ConstellationMapStarTableData> table,
    std::shared_ptr<ConstellationStarSaveData> save, const ConstellationTableData& constellation)
    : tableData(std::move(table)),
      saveData(std::move(save)),
      maxBigStar(constellation.needstar_l),
      maxSmallStar(constellation.needstar_s) {
    // Derived from the saved count, not stored itself. GetNeedStar reads members, so this must
    // follow their initialisation.
    isClear = saveData->star >= GetNeedStar();
}

int32_t ConstellationStarData::GetNeedStar() const {
    return tableData->size == CONSTELLATION_STAR_SIZE::BIG ? maxBigStar : maxSmallStar;
}
