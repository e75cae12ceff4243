/*
 * Copies each daily-bonus table row into a reward card, so the tables must be loaded before this
 * runs.
 */
#include "data/DailyBonusRewardLoader.h"

#include "data/DataManager.h"
#include "data/Table.h"

std::vector<DailyBonusReward> DailyBonusRewardLoader::Load() {
    std::vector<DailyBonusReward> rewards;
    const auto& rows = DataManager::table().dailyBonusTables;
    rewards.reserve(rows.size());
    for (const auto& row : rows) rewards.push_back({row->index, row->reward});
    return rewards;
}
