#pragma once
// The static design tables, one array per table file under "Table". Each member is bound to
// its file by a TableLoad descriptor (see Members); rows stay in file order.
#include <memory>
#include <vector>

#include "constellation/ConstellationStarSaveData.h"
#include "data/AchieveScoreTable.h"
#include "data/BlockTable.h"
#include "data/ConstellationMapTableData.h"
#include "data/ConstellationTableData.h"
#include "data/DailyBonusTable.h"
#include "data/MemberBinding.h"
#include "data/SpwanTable.h"

class Table {
  public:
    std::vector<SpwanTable> spwanTables;
    std::vector<BlockTable> blockTables;
    std::vector<std::shared_ptr<const DailyBonusTable>> dailyBonusTables;
    std::vector<ConstellationMapTableData> constellationMapTables;
    std::vector<std::shared_ptr<const ConstellationTableData>> constellationTables;
    std::vector<std::shared_ptr<const AchieveScoreTable>> achieveScoreTables;

    // The members with their descriptors, in declaration order.
    static const MemberBindings<Table>& Members();

    // Checks between tables after loading: spawn rows must name a loaded block (they are
    // renumbered to its position when faulty block rows were left out). Faults are logged.
    // Constellations whose stars would take the progress records past the stored bound are
    // left out too.
    void CheckConsistency();
    static constexpr size_t kMaxConstellationStars = ConstellationStarSaveData::kMaxRecords;

    // False when no game can be played: no blocks, or no block can be drawn at score 0.
    bool IsPlayable() const;

    // The first picture with that index, or nothing.
    const ConstellationMapTableData* GetConstellationMapTable(int32_t index) const;

  private:
    void LimitConstellationStars();
};
