#include "data/DataManager.h"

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
    WriteStoredText(SaveKeyString::INGAME, Util::Serialization::GetSerializeToString(ingame()));
}

void DataManager::ResetForTests() {
    // The live game first: its subscribers may point into the player's data.
    H().ingame.reset();
    H().data.reset();
    H().table.reset();
    ProgressSave::Disarm();
    PlayClock::ResetForTests();
}
