// While a replay is watched the store takes no write from any of the game's save paths, and the
// live game steps aside untouched for a board of the replay's own.
#include "core/IngameData.h"
#include "data/DataLoader.h"
#include "data/ProgressSave.h"
#include "data/SaveKeyString.h"
#include "engine/PlayerPrefs.h"
#include "tests/data/DataTestFixture.h"

namespace {

int g_changes = 0;

class WatchStore : public DataTestFixture {
  protected:
    void SetUp() override {
        DataTestFixture::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        g_changes = 0;
        PlayerPrefs::SetChangeHook([] { ++g_changes; });
        ProgressSave::Arm();
    }
    void TearDown() override {
        PlayerPrefs::SetChangeHook(nullptr);
        DataTestFixture::TearDown();
    }
};

TEST_F(WatchStore, NoSavePathWritesWhileWatchingAndTheLiveGameComesBackAsItWas) {
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);  // past the tutorial: its saves are held
    IngameData& live = DataManager::ingame();
    live.state = GAME_STATE::PLAY_FIRST;
    live.score = 4321;
    live.Tile(2, 3).type = TileData::TILE_TYPE::TYPE_02;
    // A change asked for before the watch is stored before the store goes quiet.
    ProgressSave::Request();
    DataManager::BeginWatch();
    const int afterFlush = g_changes;
    EXPECT_GT(afterFlush, 0);
    EXPECT_FALSE(ProgressSave::IsPending());
    const std::string stored = PlayerPrefs::GetString("ORRIVALE_INGAME");
    EXPECT_FALSE(stored.empty());

    ASSERT_TRUE(DataManager::isWatching());
    IngameData& board = DataManager::ingame();
    EXPECT_NE(&board, &live);
    EXPECT_EQ(board.score, 0);
    board.score = 99;
    board.SetState(GAME_STATE::PLAY_SECOND);  // asks for a save, as a state change does
    ProgressSave::Request();
    EXPECT_FALSE(ProgressSave::Flush());
    EXPECT_TRUE(DataLoader::Save());
    DataManager::Save();
    EXPECT_EQ(g_changes, afterFlush) << "nothing written while watching";
    EXPECT_EQ(PlayerPrefs::GetString("ORRIVALE_INGAME"), stored);

    DataManager::EndWatch();
    EXPECT_FALSE(DataManager::isWatching());
    EXPECT_EQ(&DataManager::ingame(), &live);
    EXPECT_EQ(live.score, 4321);
    EXPECT_EQ(live.Tile(2, 3).type, TileData::TILE_TYPE::TYPE_02);
    // Saving works again, and stores the live game, not the watched board.
    EXPECT_TRUE(DataLoader::Save());
    EXPECT_GT(g_changes, afterFlush);
    EXPECT_EQ(PlayerPrefs::GetString("ORRIVALE_INGAME"), stored);
}

}  // namespace
