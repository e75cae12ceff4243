#include "data/DataLoader.h"

#include "data/Data.h"
#include "data/DataManager.h"
#include "data/DataSave.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"

void DataLoader::Load() {
    Table& table = DataManager::table();
    Load(table);
    table.CheckConsistency();

    Data& data = DataManager::data();
    Load(data);
    // A day position beyond a shorter strip cannot be claimed; start the strip again but keep
    // the claim date, so the bonus is not paid twice in a day.
    const auto& rewards = data.dailyBonusRewards;
    if (!rewards.empty() &&
        static_cast<size_t>(data.dailyBonusData.rewardIndex) >= rewards.size()) {
        LogUnreadableStoredValue(SaveKeyString::DAILY_BONUSE);
        data.dailyBonusData.rewardIndex = 0;
    }
}

void DataLoader::Save() {
    PlayerPrefs::BeginTransaction();
    DataManager::Save();
    Save(DataManager::table());
    Save(DataManager::data());
    PlayerPrefs::Commit();
}

bool DataLoader::IsPlayable() {
    return DataManager::table().IsPlayable() && !DataManager::data().blocks.empty();
}
