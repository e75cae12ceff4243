#include "data/DataLoader.h"

#include "core/BlockGameManager.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/DataSave.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"
#include "engine/Debug.h"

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

bool DataLoader::Save() {
    PlayerPrefs::BeginTransaction();
    DataManager::Save();
    Save(DataManager::table());
    Save(DataManager::data());
    bool saved = PlayerPrefs::Commit();
    if (!saved && !PlayerPrefs::InTransaction())
        Debug::LogError(
            fmt::format("DataLoader: progress was not saved to {}", PlayerPrefs::path()));
    return saved;
}

bool DataLoader::IsPlayable() {
    const auto& blocks = DataManager::data().blocks;
    if (!DataManager::table().IsPlayable() || blocks.empty()) return false;
    // A tutorial still to be played needs its shapes, each fitting its board.
    if (PlayerPrefs::GetInt(SaveKeyString::TUTORIAL, 0) == 0 &&
        !BlockGameManager::IsTutorialPlayable(blocks)) {
        Debug::LogError(
            "The block table lacks the tutorial's shapes, or they do not fit the "
            "tutorial boards");
        return false;
    }
    return true;
}
