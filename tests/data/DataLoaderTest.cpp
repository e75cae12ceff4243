/*
 * Checks how a player's progress travels between the preference store and the live objects in
 * DataManager through DataLoader::Load and Save. The fixture starts each test with an in-memory
 * store and cleared statics; tests that go through a restart switch to a store on disk, because
 * its contents must outlive the close. Bad or unusual values are planted before Load runs, and the
 * test then reads DataManager and the lines gathered by Debug::Capture. Two parameterised suites
 * plant one record at a time and check which defaults replace it and how many error lines come
 * out.
 */
#include "data/DataLoader.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>

#include "DataTestFixture.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"
#include "engine/Debug.h"

namespace {

class DataLoaderTest : public DataTestFixture {
  protected:
    // A restart: the process ends (statics gone) and the store is opened again.
    void Restart() {
        // The statics are cleared between close and reopen, so whatever a later Load shows can
        // only have come from the file. The test must already be using StoreFolder(); progress in
        // the in-memory store would be gone after the close.
        PlayerPrefs::Close();
        ResetStatics();
        PlayerPrefs::Open(StoreFolder());
    }
    // Sums the stars over all constellation maps in the tables. Load is expected to provide one
    // save record per star, so this is the base figure for the record counts below.
    size_t StarCount() const {
        size_t n = 0;
        for (const auto& m : DataManager::table().constellationMapTables) n += m.stars.size();
        return n;
    }
};

using namespace std::chrono;

}  // namespace

TEST_F(DataLoaderTest, EveryKeyBeginsWithTheGamePrefix) {
    // The prefix is nine characters long. A key shorter than that yields a shorter substring and
    // fails the comparison instead of throwing.
    for (auto key : SaveKeyString::kAll) EXPECT_EQ(key.substr(0, 9), "ORRIVALE_") << key;
}

TEST_F(DataLoaderTest, FirstStartWithAnEmptyStore) {
    PlayerPrefs::Open(StoreFolder());
    Debug::Capture cap;
    DataLoader::Load();
    // Missing keys are the normal case on a first start and must not be reported as errors.
    EXPECT_TRUE(cap.errors().empty());
    const Data& d = DataManager::data();
    EXPECT_TRUE(d.isBGMOn());
    EXPECT_TRUE(d.isSFXOn());
    EXPECT_EQ(d.bestScore(), 0);
    EXPECT_FALSE(d.isRemoveAds());
    EXPECT_EQ(d.coin(), 0);
    EXPECT_EQ(d.dailyBonusData.rewardTime.time_since_epoch().count(), 0);
    EXPECT_EQ(d.dailyBonusData.rewardIndex, 0);
    EXPECT_EQ(d.blocks.size(), DataManager::table().blockTables.size());
    EXPECT_EQ(d.dailyBonusRewards.size(), 7u);
    // Checked first and fatally, because the loop below would pass without testing anything on an
    // empty list.
    ASSERT_EQ(d.constellationStarSaveDatas.size(), StarCount());
    for (const auto& s : d.constellationStarSaveDatas) EXPECT_EQ(s->star, 0);
    const IngameData& g = DataManager::ingame();
    EXPECT_EQ(g.state, GAME_STATE::TUTORIAL);
    EXPECT_EQ(g.score, 0);
}

TEST_F(DataLoaderTest, SaveAndResumeThroughTheStoreOnDisk) {
    PlayerPrefs::Open(StoreFolder());
    DataLoader::Load();
    Data& d = DataManager::data();
    d.coin(1234);
    d.uiCoin(1200);
    // Larger than 2^32 (4,294,967,296), so a best score squeezed through 32 bits on the way to the
    // store or back would show.
    d.bestScore(int64_t(9'876'543'210));
    d.isBGMOn(false);
    d.isRemoveAds(true);
    // Midnight UTC two days ago. Dropping the time of day leaves whole seconds, so the reloaded
    // time can be compared for exact equality.
    auto claimed = floor<days>(system_clock::now()) - days(2);
    d.dailyBonusData.rewardTime = sys_seconds(claimed);
    d.dailyBonusData.rewardIndex = 3;
    d.constellationDatas[0]->starDatas[1]->saveData->star = 1;

    IngameData& g = DataManager::ingame();
    g.Tile(2, 5).type = TileData::TILE_TYPE::TYPE_02;
    g.Tile(2, 5).coinType = TileData::COIN_TYPE::THREE;
    g.Tile(7, 7).isStar = true;
    // A copy, so the star set on its first tile marks this block alone and not the entry in the
    // shared block list.
    BlockData block = d.blocks[1];
    block.tiles[0].isStar = true;
    g.slotData[1]->blockData = block;
    g.slotData[1]->tileType = TileData::TILE_TYPE::TYPE_03;
    g.slotData[1]->state = SlotData::SLOT_STATE::PUT_DISABLE;
    g.state = GAME_STATE::PLAY_SECOND;
    g.saveState = SAVE_GAME_STATE::PLAY_SECOND;
    // Above the signed 32-bit maximum of 2,147,483,647, so the running score has to be kept in 64
    // bits as well.
    g.score = 3'000'000'000;
    g.combo = 4;
    g.putCount = 77;
    g.isRetryAD = true;

    DataLoader::Save();
    // A transaction left open here would be lost at the close inside Restart.
    EXPECT_FALSE(PlayerPrefs::InTransaction());
    Restart();
    // Starts after the restart, so the error check covers the second load alone.
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_TRUE(cap.errors().empty());

    const Data& r = DataManager::data();
    EXPECT_EQ(r.coin(), 1234);
    EXPECT_EQ(r.uiCoin(), 0);  // display figure, not stored
    EXPECT_EQ(r.bestScore(), int64_t(9'876'543'210));
    EXPECT_FALSE(r.isBGMOn());
    EXPECT_TRUE(r.isSFXOn());
    EXPECT_TRUE(r.isRemoveAds());
    EXPECT_EQ(r.dailyBonusData.rewardTime, sys_seconds(claimed));
    EXPECT_EQ(r.dailyBonusData.rewardIndex, 3);
    EXPECT_EQ(r.constellationDatas[0]->starDatas[1]->saveData->star, 1);
    EXPECT_EQ(r.constellationStarSaveDatas.size(), StarCount());

    const IngameData& rg = DataManager::ingame();
    EXPECT_EQ(rg.Tile(2, 5).type, TileData::TILE_TYPE::TYPE_02);
    EXPECT_EQ(rg.Tile(2, 5).coinType, TileData::COIN_TYPE::THREE);
    EXPECT_TRUE(rg.Tile(7, 7).isStar);
    ASSERT_TRUE(rg.slotData[1]->blockData);
    EXPECT_EQ(rg.slotData[1]->blockData->index, block.index);
    EXPECT_EQ(rg.slotData[1]->blockData->tiles.size(), block.tiles.size());
    EXPECT_TRUE(rg.slotData[1]->blockData->tiles[0].isStar);
    EXPECT_EQ(rg.slotData[1]->tileType, TileData::TILE_TYPE::TYPE_03);
    EXPECT_EQ(rg.slotData[1]->state, SlotData::SLOT_STATE::PUT_DISABLE);
    // Slot 0 was never given a block; an empty slot has to come back empty and not as a default
    // block.
    EXPECT_FALSE(rg.slotData[0]->blockData);
    EXPECT_EQ(rg.state, GAME_STATE::PLAY_SECOND);
    EXPECT_EQ(rg.saveState, SAVE_GAME_STATE::PLAY_SECOND);
    EXPECT_EQ(rg.score, 3'000'000'000);
    EXPECT_EQ(rg.combo, 4);
    EXPECT_EQ(rg.putCount, 77);
    EXPECT_TRUE(rg.isRetryAD);
    // The counterpart of isRetryAD, left unset so that two flags swapped in the record would be
    // noticed.
    EXPECT_FALSE(rg.isRetryCoin);
}

TEST_F(DataLoaderTest, StoredBestScoreIsReportedAtStart) {
    PlayerPrefs::SetString(SaveKeyString::BEST_SCORE, "4200");
    std::vector<int64_t> reported;
    Data::SetLeaderboardReport([&](int64_t v) { reported.push_back(v); });
    DataLoader::Load();
    // The callback holds a reference to the local vector and is registered statically, so it must
    // be removed before this test returns.
    Data::SetLeaderboardReport(nullptr);
    EXPECT_EQ(reported, std::vector<int64_t>{4200});
}

TEST_F(DataLoaderTest, CoinsNotSavedBeforeTheProcessDiesAreLost) {
    PlayerPrefs::Open(StoreFolder());
    DataLoader::Load();
    DataManager::data().coin(500);
    DataLoader::Save();
    DataManager::data().coin(800);  // earned, then the process is killed
    Restart();
    DataLoader::Load();
    // The setter changes memory alone: 800 was never passed to Save, so the last saved 500 comes
    // back.
    EXPECT_EQ(DataManager::data().coin(), 500);
}

TEST_F(DataLoaderTest, SaveIsOneTransaction) {
    DataLoader::Load();
    DataManager::data().coin(10);
    // Inside an outer transaction that is rolled back, nothing of the save remains: no write
    // of the save landed on its own.
    PlayerPrefs::BeginTransaction();
    DataLoader::Save();
    PlayerPrefs::Rollback();
    // Load ran before the transaction began, so a key written by it would survive the rollback.
    // The check therefore also shows that loading stores nothing.
    for (auto key : SaveKeyString::kAll) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

// One bad value under one key. When isInt is set, intValue is written and text is ignored, which
// lets a case store the wrong kind of value as well as wrong contents.
struct GarbageCase {
    const char* name;
    std::string_view key;
    std::string text;  // stored as text unless intValue is set
    bool isInt = false;
    int32_t intValue = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GarbageCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const GarbageCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredGarbage : public DataTestFixture, public testing::WithParamInterface<GarbageCase> {};

TEST_P(StoredGarbage, FallsBackToTheDefaultWithOneLine) {
    const GarbageCase& c = GetParam();
    if (c.isInt)
        PlayerPrefs::SetInt(c.key, c.intValue);
    else
        PlayerPrefs::SetString(c.key, c.text);
    Debug::Capture cap;
    // The game state is requested before the errors are counted, so a line reported at that moment
    // is included in the total.
    DataLoader::Load();
    (void)DataManager::ingame();
    ASSERT_EQ(cap.errors().size(), 1u) << c.name;
    EXPECT_NE(cap.errors()[0].find(std::string(c.key)), std::string::npos);

    const Data& d = DataManager::data();
    // The other keys are absent in every case, so one set of defaults fits them all: the damaged
    // value falls back and its neighbours are untouched.
    EXPECT_EQ(d.bestScore(), 0);
    EXPECT_EQ(d.coin(), 0);
    EXPECT_EQ(d.dailyBonusData.rewardIndex, 0);
    EXPECT_EQ(d.dailyBonusData.rewardTime.time_since_epoch().count(), 0);
    EXPECT_EQ(d.constellationDatas.size(), DataManager::table().constellationTables.size());
    for (const auto& s : d.constellationStarSaveDatas) EXPECT_EQ(s->star, 0);
    EXPECT_EQ(DataManager::ingame().state, GAME_STATE::TUTORIAL);
    EXPECT_EQ(DataManager::ingame().score, 0);
    EXPECT_TRUE(DataLoader::IsPlayable());
}

namespace {
// Builds a properly encoded record, so a case using it is refused for its type or its values and
// not for its encoding.
std::string DailyBonusText(int64_t seconds, int32_t index) {
    DailyBonusData d;
    d.rewardTime = sys_seconds(std::chrono::seconds(seconds));
    d.rewardIndex = index;
    return Util::Serialization::GetSerializeToString(d);
}
int64_t Now() {
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

// Each case must cause exactly one error line. The overflow text has 20 digits, while the largest
// int64_t has 19. The day 9 record carries time 0 because the test expects time 0 throughout, and
// a record mended for its day keeps its claim time.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredGarbage,
    testing::Values(
        GarbageCase{"best score words", SaveKeyString::BEST_SCORE, "lots"},
        GarbageCase{"best score overflow", SaveKeyString::BEST_SCORE, "99999999999999999999"},
        GarbageCase{"best score trailing", SaveKeyString::BEST_SCORE, "12 "},
        GarbageCase{"negative coins", SaveKeyString::COIN, "", true, -40},
        GarbageCase{"coins as text", SaveKeyString::COIN, "100"},
        GarbageCase{"best score as an integer", SaveKeyString::BEST_SCORE, "", true, 5},
        GarbageCase{"negative best score", SaveKeyString::BEST_SCORE, "-1"},
        GarbageCase{"snapshot as an integer", SaveKeyString::INGAME, "", true, 3},
        GarbageCase{"daily bonus as an integer", SaveKeyString::DAILY_BONUSE, "", true, 1},
        GarbageCase{"music switch as text", SaveKeyString::IS_BGM_ON, "0"},
        GarbageCase{"snapshot noise", SaveKeyString::INGAME, "%%%%"},
        GarbageCase{"snapshot of another record", SaveKeyString::INGAME, DailyBonusText(0, 1)},
        GarbageCase{"daily bonus noise", SaveKeyString::DAILY_BONUSE, "QUJD"},
        GarbageCase{"daily bonus day 9", SaveKeyString::DAILY_BONUSE, DailyBonusText(0, 9)},
        GarbageCase{"constellation noise", SaveKeyString::CONSTELLATION, "AAAAAAAA"},
        GarbageCase{"constellation negative star", SaveKeyString::CONSTELLATION,
                    [] {
                        // The last value is the star, here -3: the list decodes properly and fails
                        // on its range.
                        ConstellationStarSaveDatas list{std::make_shared<ConstellationStarSaveData>(
                            ConstellationStarSaveData{1, 1, -3})};
                        return Util::Serialization::GetSerializeToString(list);
                    }()}),
    [](const testing::TestParamInfo<GarbageCase>& p) {
        // GoogleTest accepts only letters, digits and underscores here, so "best score words"
        // becomes best_score_words. Names must stay unique after the replacement.
        std::string n = p.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(DataLoaderTest, CoinsBeyond32BitsAreRefusedNotTruncated) {
    // 4,294,967,396 is 2^32 + 100: a truncating read would give 100 coins.
    PlayerPrefs::Open(StoreFolder());
    // Opening and closing once creates the file and its table for the direct insert below.
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((StoreFolder() + "/prefs.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs (key, kind, ival) VALUES ('ORRIVALE_COIN', 0, "
                           "4294967396)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the game reopens the store, so no second connection is holding the file.
    sqlite3_close(db);
    PlayerPrefs::Open(StoreFolder());
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(DataManager::data().coin(), 0);
    ASSERT_EQ(cap.errors().size(), 1u);
    EXPECT_NE(cap.errors()[0].find("ORRIVALE_COIN"), std::string::npos);
    // The fallback 7 differs from both 0 and 100, so it proves that the stored number was refused
    // by the read itself.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN, 7), 7);
}

TEST_F(DataLoaderTest, DayBeyondAShorterStripRestartsTheStripButKeepsTheClaimDate) {
    UsePrivateTables();
    // Replaces one table among valid copies, so the single error comes from the stored day: 5 does
    // not fit a strip of two. This has to happen before Load reads the tables.
    WriteTable("dailyBonus", R"([{"index": 1, "reward": 25}, {"index": 2, "reward": 50}])");
    int64_t claimed = Now() - 3600;
    PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE, DailyBonusText(claimed, 5));
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(cap.errors().size(), 1u);
    EXPECT_EQ(DataManager::data().dailyBonusData.rewardIndex, 0);
    EXPECT_EQ(DataManager::data().dailyBonusData.rewardTime.time_since_epoch().count(), claimed);
}

// A clock set back leaves a claim in the future: it stays as stored and counts as today's, so
// neither is the bonus paid again nor does the strip start over; it is due a day after the
// stored claim, never earlier.
struct BonusRecordCase {
    const char* name;
    int64_t claimedOffset;  // seconds from now
    int32_t index;
    // Equal to index where the record stands, and 0 where the strip starts over.
    int32_t expectIndex;
    bool expectMended;
};

class StoredBonusRecord : public DataTestFixture,
                          public testing::WithParamInterface<BonusRecordCase> {};

TEST_P(StoredBonusRecord, IsMendedOnlyWhereItCannotStand) {
    const BonusRecordCase& c = GetParam();
    // Taken once and compared exactly later. The clock may advance during the test, but the
    // offsets lie far enough from the one-day limit for that not to matter.
    const int64_t claimed = Now() + c.claimedOffset;
    PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE, DailyBonusText(claimed, c.index));
    Debug::Capture cap;
    DataLoader::Load();
    EXPECT_EQ(cap.errors().size(), c.expectMended ? 1u : 0u) << c.name;
    const DailyBonusData& d = DataManager::data().dailyBonusData;
    EXPECT_EQ(d.rewardIndex, c.expectIndex) << c.name;
    const auto now = sys_seconds(seconds(Now()));
    EXPECT_EQ(d.rewardTime.time_since_epoch().count(), claimed) << c.name << ": never moved";
    // Due exactly when a whole day has passed since the stored day.
    const bool due = duration<double, std::ratio<86400>>(now - d.rewardTime).count() >= 1.0;
    // Three days back gives about 3.0, which is due; an hour ahead gives about -0.04, which is
    // not. A new case between one and two days back would need a different expectation, since it
    // is due but lies above this limit.
    EXPECT_EQ(due, c.claimedOffset <= -2 * 86400) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredBonusRecord,
    testing::Values(BonusRecordCase{"an_hour_ahead", 3600, 3, 3, false},
                    BonusRecordCase{"a_year_ahead", 400 * 86400, 5, 5, false},
                    BonusRecordCase{"years_ago", -6 * 365 * 86400, 4, 4, false},
                    BonusRecordCase{"day_past_the_table", -3 * 86400, 9, 0, true},
                    BonusRecordCase{"negative_day", -3 * 86400, -2, 0, true}),
    [](const testing::TestParamInfo<BonusRecordCase>& p) { return std::string(p.param.name); });

TEST_F(DataLoaderTest, StoredProgressIsKeptEvenForStarsNoLongerInThePictures) {
    // The first two records name the same star and the third a constellation outside the tables.
    // One record matches a star and two are extra, hence StarCount() + 2 below.
    ConstellationStarSaveDatas list{
        std::make_shared<ConstellationStarSaveData>(ConstellationStarSaveData{1, 1, 1}),
        std::make_shared<ConstellationStarSaveData>(ConstellationStarSaveData{1, 1, 9}),
        std::make_shared<ConstellationStarSaveData>(ConstellationStarSaveData{99, 4, 2})};
    PlayerPrefs::SetString(SaveKeyString::CONSTELLATION,
                           Util::Serialization::GetSerializeToString(list));
    DataLoader::Load();
    const Data& d = DataManager::data();
    // The first record for a star wins; the orphan stays and is stored again.
    EXPECT_EQ(d.constellationDatas[0]->starDatas[0]->saveData->star, 1);
    EXPECT_EQ(d.constellationStarSaveDatas.size(), StarCount() + 2);
    DataLoader::Save();
    auto back = Util::Serialization::GetDeserialize<ConstellationStarSaveDatas>(
        PlayerPrefs::GetString(SaveKeyString::CONSTELLATION));
    ASSERT_TRUE(back);
    // The stored records keep their places at the front of the list, so the orphan is still third
    // after saving.
    EXPECT_EQ((*back)[2]->constellationIndex, 99);
}
