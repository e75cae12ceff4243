#include "data/DataLoader.h"

#include "core/BlockGameManager.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/DataSave.h"
#include "data/GameStats.h"
#include "data/PlayClock.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"
#include "engine/Debug.h"

void DataLoader::Load() {
    Table& table = DataManager::table();
    Load(table);
    table.CheckConsistency();

    Data& data = DataManager::data();
    Load(data);
    PlayClock::Load();
    MendDailyBonus(data.dailyBonusData, data.dailyBonusRewards.size());
    PlayClock::Now();  // the clock at this start is a time seen
    GameStats::Instance().Load();
}

bool DataLoader::MendDailyBonus(DailyBonusData& d, size_t stripLength) {
    bool mended = false;
    // A day position outside the strip cannot be claimed; start the strip again but keep
    // the claim date, so the bonus is not paid twice in a day.
    if (d.rewardIndex < 0 ||
        (stripLength > 0 && static_cast<size_t>(d.rewardIndex) >= stripLength)) {
        d.rewardIndex = 0;
        mended = true;
    }
    // A claim after now means the clock was set back, or the claim was made on a clock
    // ahead. It stays as stored: moving it back to today would make the bonus due again the
    // next time the clock reads a later day, and so pay the same real day twice. Until then
    // it counts as today's claim, since the readiness test sees a claim not yet a day old.
    if (mended) LogUnreadableStoredValue(SaveKeyString::DAILY_BONUSE);
    return mended;
}

bool DataLoader::Save() {
    // While a replay is watched the store holds the player's data as it was: nothing to add.
    if (DataManager::isWatching()) return true;
    PlayerPrefs::BeginTransaction();
    DataManager::Save();
    Save(DataManager::table());
    Save(DataManager::data());
    GameStats::Instance().Save();
    PlayClock::Save();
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
