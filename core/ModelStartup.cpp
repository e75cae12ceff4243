/*
 * Brings up the model in order: tables and player data first, then the coin display and the
 * constellation, which are both skipped when the tables cannot give a game.
 */
#include "core/ModelStartup.h"

#include "constellation/ConstellationManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/ProgressSave.h"
#include "engine/Debug.h"

namespace ModelStartup {

bool LoadData(std::string& error) {
    DataLoader::Load();
    // Returning here comes before Arm, so a failed load does not switch saving on.
    if (!DataLoader::IsPlayable()) {
        error = "The game's block tables are missing or broken, so no game can be dealt.";
        Debug::LogError(error);
        return false;
    }
    // From here on every credit reaches the store within its frame.
    ProgressSave::Arm();
    return true;
}

void SetDisplayedCoins() {
    Data& data = DataManager::data();
    data.uiCoin(data.coin());
}

void InitConstellation() {
    ConstellationManager::Instance().Init();
}

bool LoadPlayerData(std::string& error) {
    if (!LoadData(error)) return false;
    SetDisplayedCoins();
    InitConstellation();
    return true;
}

}  // namespace ModelStartup
