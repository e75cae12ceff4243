#pragma once
// Data::dailyBonusRewards: one reward per row of "dailyBonus", in table order.
#include <vector>

#include "data/DailyBonusReward.h"
#include "data/DataLoad.h"

class DailyBonusRewardLoader : public ILoader<std::vector<DailyBonusReward>> {
  public:
    std::vector<DailyBonusReward> Load() override;
};
