// Each table loader on any text, with the checks between tables and the derived loaders that
// follow at start-up. The first byte picks the table; the others keep the shipped rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "FuzzCheck.h"
#include "constellation/ConstellationDataLoader.h"
#include "core/BlockGameManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "data/TableLoad.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace {
// The static's initialiser runs on the first call alone, so the tables are read once per process.
// The resource root and the in-memory store are set up before the load. Later inputs get the same
// const table and must copy it before changing rows.
const Table& Shipped() {
    static Table t = [] {
        Resources::SetRoot(ORRIVALE_SOURCE_RES_DIR);
        PlayerPrefs::OpenInMemory();
        Table loaded;
        DataLoader::Load(loaded);
        loaded.CheckConsistency();
        return loaded;
    }();
    return t;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    const Table& shipped = Shipped();
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    DataManager::ResetForTests();
    Table& t = DataManager::table();
    // Starting from a full copy means just the table picked below differs, so the checks between
    // tables run against shipped rows on the other side.
    t = shipped;
    // The remainder picks the loader: a first byte of 7 gives 1 and feeds the text to spwanTables,
    // while 5 or 11 gives 5 and reaches the default case.
    switch (data[0] % 6) {
        case 0:
            t.blockTables = BlockLoad().GetValue(text);
            break;
        case 1:
            t.spwanTables = SpwanLoad().GetValue(text);
            break;
        case 2:
            t.dailyBonusTables = DailyBonusLoad().GetValue(text);
            break;
        case 3:
            t.constellationMapTables = ConstellationMapLoad().GetValue(text);
            break;
        case 4:
            t.constellationTables = ConstellationLoad().GetValue(text);
            break;
        default:
            t.achieveScoreTables = AchieveScoreLoad().GetValue(text);
            break;
    }
    t.CheckConsistency();

    std::unordered_set<int32_t> indexes;
    // insert answers false in second for an index already in the set, so the second of two rows
    // sharing an index stops the run.
    for (const auto& b : t.blockTables) FUZZ_CHECK(indexes.insert(b.index).second);
    // The sum is kept in 64 bits so that it cannot wrap before it is compared. Two rows of
    // 2000000000 add up to 4000000000, which fails the limit instead of turning negative.
    int64_t weight = 0;
    for (const auto& s : t.spwanTables) {
        // Spawn indexes count from 1: with 20 block rows, 1 to 20 pass, and 0 or 21 stops the run.
        FUZZ_CHECK(s.index >= 1 && s.index <= (int32_t)t.blockTables.size());
        FUZZ_CHECK(s.probability >= 0);
        weight += s.probability;
    }
    FUZZ_CHECK(weight <= INT32_MAX);
    FUZZ_CHECK(t.dailyBonusTables.size() <= DailyBonusLoad::kMaxDays);

    Data& d = DataManager::data();
    DataLoader::Load(d);
    FUZZ_CHECK(d.blocks.size() == t.blockTables.size());
    FUZZ_CHECK(d.constellationDatas.size() == t.constellationTables.size());
    FUZZ_CHECK(d.constellationStarSaveDatas.size() <= ConstellationStarSaveData::kMaxRecords);
    // Saved progress for every star these tables hold can be read back.
    auto back = Util::Serialization::GetDeserialize<ConstellationStarSaveDatas>(
        Util::Serialization::GetSerializeToString(d.constellationStarSaveDatas));
    FUZZ_CHECK(back && back->size() == d.constellationStarSaveDatas.size());

    if (DataLoader::IsPlayable()) {
        // Deal a few blocks: each comes from the shape list.
        Random::InitState(size);
        BlockGameManager rules;
        rules.Init();
        rules.NewGame();
        rules.CheckSpwanData(false);
        for (int i = 0; i < 4; ++i) {
            int32_t index = rules.GetNewBlockIndex();
            FUZZ_CHECK(index >= 0 && index <= (int32_t)d.blocks.size());
        }
    }
    // The tables and data live in shared state, so they are dropped here rather than left for the
    // next input.
    DataManager::ResetForTests();
    return 0;
}
