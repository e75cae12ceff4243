#include "data/DataManager.h"

#include "constellation/ConstellationManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataSave.h"
#include "data/IngameDataSerializer.h"
#include "data/PlayClock.h"
#include "data/ProgressSave.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"
#include "engine/PlayerPrefs.h"

namespace {
struct Holders {
    std::unique_ptr<Table> table;
    std::unique_ptr<Data> data;
    std::unique_ptr<IngameData> ingame;
    std::unique_ptr<IngameData> kept;  // the live game while a replay is watched
    // The last watched board, freed at the next watch: views being deleted after the watch
    // ended may still hold it.
    std::unique_ptr<IngameData> retired;
};
Holders& H() {
    static Holders h;
    return h;
}

std::unique_ptr<IngameData> RestoreIngame() {
    auto ingame = std::make_unique<IngameData>();
    std::string text = ReadStoredText(SaveKeyString::INGAME);
    if (text.empty()) return ingame;
    if (Util::Serialization::GetDeserializeInto(text, *ingame)) return ingame;
    LogUnreadableStoredValue(SaveKeyString::INGAME);
    // A failed read may already have filled some cells and slots, so the half-read record is
    // cleared before use.
    ingame->Reset();
    return ingame;
}
}  // namespace

Table& DataManager::table() {
    if (!H().table) H().table = std::make_unique<Table>();
    return *H().table;
}

Data& DataManager::data() {
    if (!H().data) H().data = std::make_unique<Data>();
    return *H().data;
}

IngameData& DataManager::ingame() {
    if (!H().ingame) H().ingame = RestoreIngame();
    return *H().ingame;
}

void DataManager::Save() {
    if (isWatching()) return;
    const ConstellationManager& stars = ConstellationManager::Instance();
    ingame().starNeed = stars.needComplteStarCount();
    ingame().starOnTiles = stars.allTileStarCount();
    WriteStoredText(SaveKeyString::INGAME, Util::Serialization::GetSerializeToString(ingame()));
}

void DataManager::BeginWatch() {
    if (isWatching()) return;
    // What the player did last is stored before the store goes quiet.
    if (ProgressSave::IsPending()) ProgressSave::Flush();
    ingame();  // a live game to keep, also when none was read yet
    H().kept = std::move(H().ingame);
    H().retired.reset();
    H().ingame = std::make_unique<IngameData>();
}

void DataManager::EndWatch() {
    if (!isWatching()) return;
    H().retired = std::move(H().ingame);
    H().ingame = std::move(H().kept);
}

bool DataManager::isWatching() {
    return H().kept != nullptr;
}

void DataManager::ResetForTests() {
    // The live game first: its subscribers may point into the player's data.
    H().kept.reset();
    H().retired.reset();
    H().ingame.reset();
    H().data.reset();
    H().table.reset();
    ProgressSave::Disarm();
    PlayClock::ResetForTests();
}
