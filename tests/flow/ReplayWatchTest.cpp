// Watching recorded games on the real board: a game played to its end is watched again from the
// result popup and ends on the same board and score; the controls (speed, pause, step, back)
// work by pointer and by keys; the store on disk and the player's data in memory are the same
// before and after; records that are damaged or edited are refused with their first reason and
// the game stays where it was.
#include <SDL.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "board/BlockManager.h"
#include "board/GameBlock.h"
#include "core/GameManager.h"
#include "core/IngameData.h"
#include "core/ReplayCodec.h"
#include "core/ReplayVerifier.h"
#include "data/Data.h"
#include "data/GameStats.h"
#include "data/IngameDataSerializer.h"
#include "data/ReplayStore.h"
#include "data/SaveKeyString.h"
#include "engine/NavInput.h"
#include "engine/UIText.h"
#include "tests/flow/FlowFixture.h"
#include "ui/ReplayWatch.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/SceneReplay.h"
#include "ui/UIKeyFocus.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupResult.h"
#include "ui/UIPopupStats.h"
#include "ui/UIReplayControls.h"
#include "ui/UIToast.h"
#include "util/Serialization.h"

namespace {

namespace fs = std::filesystem;

IngameData& G() {
    return DataManager::ingame();
}

// The board as text, a row per line from the top: '.' empty, the colour's digit, '$' a coin.
std::string BoardText(const IngameData& g) {
    std::string out;
    for (int32_t y = ConstData::mapLength - 1; y >= 0; --y) {
        for (int32_t x = 0; x < ConstData::mapLength; ++x) {
            const TileData& t = g.Tile(x, y);
            out += t.IsEmpty() ? '.' : static_cast<char>('0' + static_cast<int>(t.type));
            if (t.coinType != TileData::COIN_TYPE::NONE) out.back() = '$';
        }
        out += '\n';
    }
    return out;
}

std::string FileBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every row of the store, read through a connection of its own.
std::map<std::string, std::string> StoreRows(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &s,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                std::string value;
                for (int c = 1; c < 5; ++c) {
                    const unsigned char* t = sqlite3_column_text(s, c);
                    value += t ? reinterpret_cast<const char*>(t) : "null";
                    value += '|';
                }
                rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = value;
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

int g_storeChanges = 0;

// What the player has in memory: coins, best, statistics (with the time played or not).
std::string PlayerInMemory(bool withTime = true) {
    const Data& d = DataManager::data();
    const GameStats& s = GameStats::Instance();
    std::ostringstream o;
    o << d.coin() << ' ' << d.uiCoin() << ' ' << d.bestScore() << ' ' << s.gamesPlayed << ' '
      << s.totalLines << ' ' << s.bestCombo << ' ' << s.perfectClears << ' ' << s.constellations
      << ' ' << s.recentScores.size();
    if (withTime) o << ' ' << s.secondsPlayed;
    return o.str();
}

std::string LiveGame() {
    return Util::Serialization::GetSerializeToString(DataManager::ingame());
}

class ReplayWatchFlow : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        ReplayWatch::ResetForTests();
        // A store on disk, so what watching leaves in it can be compared byte for byte.
        PlayerPrefs::Close();
        m_dir = fs::temp_directory_path() / ("orrivale-watch-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        g_storeChanges = 0;
        PlayerPrefs::SetChangeHook([] { ++g_storeChanges; });
        m_log = m_dir / "test.log";
        Debug::SetLogFile(m_log.string());
    }
    void TearDown() override {
        Debug::SetLogFile("");
        PlayerPrefs::SetChangeHook(nullptr);
        ReplayWatch::ResetForTests();
        FlowFixture::TearDown();
        fs::remove_all(m_dir);
    }

    void ReachMainScene() {
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        Launch("US");
        ASSERT_TRUE(RunUntil([] { return Scene<SceneMain>() || Scene<SceneDailybonus>(); }, 900));
        if (auto* bonus = Scene<SceneDailybonus>()) {
            Steps(30);
            Tap(bonus->m_btnReward);
        }
        ASSERT_TRUE(ReachScene<SceneMain>());
        ASSERT_TRUE(RunUntil([] { return G().state == GAME_STATE::PLAY_FIRST; }, 600));
    }

    static bool FindMove(const BlockGameManager& rules, int32_t& slot, int32_t& x, int32_t& y) {
        for (int32_t s = 0; s < 3; ++s) {
            const SlotData& data = *G().slotData[static_cast<size_t>(s)];
            if (data.state != SlotData::SLOT_STATE::PUT_ENABLE || !data.blockData) continue;
            for (int32_t cy = 7; cy >= -8; --cy)
                for (int32_t cx = -8; cx < 8; ++cx)
                    if (rules.IsEnablePutBlock(cx, cy, *data.blockData)) {
                        slot = s, x = cx, y = cy;
                        return true;
                    }
        }
        return false;
    }

    // Plays first fits through the game's own drop until the continue offer, declines it and
    // waits for the result popup; answers the board and score the game ended on.
    void PlayToResult(std::string& board, int64_t& score) {
        auto* game = Scene<GameManager>();
        ASSERT_NE(game, nullptr);
        UIManager* ui = UIManager::Instance();
        for (int tries = 0; tries < 3000 && !ui->GetOpenPopup<UIPopupContinue>(); ++tries) {
            if (PopupBase* top = ui->GetCurrentOpenPopup()) {
                // New-block news and the like: read, then close.
                Steps(30);
                ui->AndroidBackKey();
                Steps(30);
                if (ui->GetCurrentOpenPopup() == top && !ui->GetOpenPopup<UIPopupContinue>())
                    ui->ClosePopup(top);
                continue;
            }
            int32_t slot = 0, x = 0, y = 0;
            if (G().state != GAME_STATE::PLAY_FIRST || game->IsBusy() ||
                !FindMove(*game->blockGameManager(), slot, x, y)) {
                Steps(5);
                continue;
            }
            game->CallbakcPutBlock(x, y, *G().slotData[static_cast<size_t>(slot)], nullptr);
            Steps(20);
        }
        auto* offer = ui->GetOpenPopup<UIPopupContinue>();
        ASSERT_NE(offer, nullptr);
        board = BoardText(G());
        score = G().score;
        ASSERT_GT(score, 0);
        ASSERT_TRUE(RunUntil([&] { return offer->IsOpenComplete(); }));
        Tap(offer->m_btnNo);
        ASSERT_TRUE(RunUntil(
            [&] {
                if (auto* rec = ui->GetOpenPopup<UIPopupNewRecord>(); rec && rec->IsOpenComplete())
                    ui->AndroidBackKey();
                auto* result = ui->GetOpenPopup<UIPopupResult>();
                return result && result->IsOpenComplete();
            },
            1800));
    }

    ReplayWatch* Watch() { return Scene<ReplayWatch>(); }
    UIReplayControls* Controls() { return Scene<UIReplayControls>(); }
    bool Watching() { return Settled<SceneReplay>() && Watch() && DataManager::isWatching(); }

    int RefusalLines() {
        std::ifstream f(m_log);
        int n = 0;
        for (std::string line; std::getline(f, line);)
            n += line.find("Replay refused: ") != std::string::npos ? 1 : 0;
        return n;
    }

    fs::path m_dir;
    fs::path m_log;
};

TEST_F(ReplayWatchFlow, TheGameJustPlayedIsWatchedToTheSameBoardAndScoreAndLeavesTheStoreAlone) {
    ReachMainScene();
    std::string endBoard;
    int64_t endScore = 0;
    PlayToResult(endBoard, endScore);
    std::optional<ReplayData> recorded = ReplayStore::Last();
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->score, endScore);

    auto* result = UIManager::Instance()->GetOpenPopup<UIPopupResult>();
    Tap(result->m_btnWatchReplay);
    ASSERT_TRUE(RunUntil([&] { return Watching(); }, 600));
    EXPECT_EQ(UIManager::Instance()->GetCurrentOpenPopup(), nullptr) << "no popup under it";

    // From here on nothing of the player's may change, on disk or in memory.
    const fs::path file = m_dir / "prefs.sqlite3";
    const std::string dbBefore = FileBytes(file);
    const std::string walBefore = FileBytes(m_dir / "prefs.sqlite3-wal");
    const auto rowsBefore = StoreRows(file);
    const int changesBefore = g_storeChanges;
    const std::string memoryBefore = PlayerInMemory();
    ASSERT_FALSE(rowsBefore.empty());

    // The live game waits aside, so its text is read back after the watch.
    ReplayWatch* watch = Watch();
    UIReplayControls* controls = Controls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(watch->total(), static_cast<int32_t>(recorded->moves.size()));
    EXPECT_FLOAT_EQ(watch->speed(), 1.0f);
    Tap(controls->speedButton());
    EXPECT_FLOAT_EQ(watch->speed(), 2.0f);
    Tap(controls->speedButton());
    EXPECT_FLOAT_EQ(watch->speed(), 4.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, 4.0f);

    // Input to the board is off: a drag on a tray block leaves it where it is (a drop that
    // landed would also show in the final board).
    auto* tray = Scene<BlockManager>();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(RunUntil([&] { return watch->position() >= 2 && !tray->IsSliding(0); }, 1200));
    if (GameBlock* block = tray->GetGameBlock(0)) {
        const Vector3 rest = block->position();
        const Vector2 p = ScreenOf(block);
        Input::SimulatePointerDown(p);
        Steps(1);
        Input::SimulatePointerMove({p.x, p.y - 300});
        Steps(1);
        EXPECT_EQ(block->position().y, rest.y) << "the block was not picked up";
        Input::SimulatePointerUp({p.x, p.y - 300});
        Steps(1);
    }

    ASSERT_TRUE(RunUntil([&] { return watch->isFinished(); }, 60 * 60 * 10)) << watch->position();
    EXPECT_EQ(watch->position(), watch->total());
    EXPECT_EQ(G().score, endScore) << "the watched board is the one shown";
    EXPECT_EQ(BoardText(G()), endBoard);
    EXPECT_EQ(ReplayWatch::lastRefusal(), "");

    EXPECT_EQ(PlayerInMemory(), memoryBefore) << "coins, best and statistics";
    // Nothing was written while watching, not even the same values again.
    EXPECT_EQ(g_storeChanges, changesBefore);
    EXPECT_EQ(FileBytes(file), dbBefore);
    EXPECT_EQ(FileBytes(m_dir / "prefs.sqlite3-wal"), walBefore);
    EXPECT_EQ(StoreRows(file), rowsBefore);

    // The back key ends it; the player's game comes back as it was left.
    BackKey();
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_FALSE(DataManager::isWatching());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(G().state == GAME_STATE::PLAY_FIRST || G().state == GAME_STATE::NEW_GAME);
    EXPECT_EQ(G().score, 0) << "the next game, as play again would have started it";
    EXPECT_EQ(StoreRows(file), rowsBefore);
}

TEST_F(ReplayWatchFlow, PauseStepAndBackWorkByKeysAndTheDataInMemoryStaysTheSame) {
    ReachMainScene();
    UIManager* ui = UIManager::Instance();
    // Before any game ended there is no best game to watch: said, nothing else happens.
    auto* stats = ui->OpenPopup<UIPopupStats>();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(RunUntil([&] { return stats->IsOpenComplete(); }));
    Tap(stats->watchBestButton());
    ASSERT_NE(UIToast::Find(), nullptr);
    EXPECT_EQ(UIToast::Find()->text()->text(), "No replay to watch yet");
    Steps(30);
    EXPECT_EQ(ui->GetCurrentOpenPopup(), stats);
    EXPECT_FALSE(DataManager::isWatching());
    Tap(stats->backButton());
    ASSERT_TRUE(RunUntil([&] { return ui->GetCurrentOpenPopup() == nullptr; }));

    std::string endBoard;
    int64_t endScore = 0;
    PlayToResult(endBoard, endScore);
    std::optional<ReplayData> recorded = ReplayStore::Last();
    ASSERT_TRUE(recorded);
    auto* result = UIManager::Instance()->GetOpenPopup<UIPopupResult>();
    Tap(result->m_btnPlay);
    ASSERT_TRUE(RunUntil([] { return G().state == GAME_STATE::PLAY_FIRST && G().score == 0; }));
    Steps(60);
    const std::string liveBefore = LiveGame();
    const int changesBefore = g_storeChanges;

    // The best game, from the statistics screen over a game in progress.
    ASSERT_EQ(ReplayStore::Best(), recorded);
    stats = ui->OpenPopup<UIPopupStats>();
    ASSERT_TRUE(RunUntil([&] { return stats->IsOpenComplete(); }));
    Tap(stats->watchBestButton());
    ASSERT_TRUE(RunUntil([&] { return Watching(); }, 600));
    EXPECT_EQ(ui->GetCurrentOpenPopup(), nullptr);
    // The main scene's clock ran during the fade out; from here on nothing moves.
    const std::string before = PlayerInMemory();
    ReplayWatch* watch = Watch();
    UIReplayControls* controls = Controls();
    UIKeyFocus* focus = Find<UIKeyFocus>(UIManager::Instance());
    ASSERT_NE(focus, nullptr);
    auto press = [&](Node* target) {
        for (int i = 0; i < 12 && !(focus->isShown() && focus->focused() == target); ++i) {
            Input::SimulateKey(SDLK_TAB, true);
            Steps(1);
            Input::SimulateKey(SDLK_TAB, false);
            Steps(1);
        }
        ASSERT_EQ(focus->focused(), target) << "Tab reaches " << target->name();
        Input::SimulateKey(SDLK_RETURN, true);
        Steps(1);
        Input::SimulateKey(SDLK_RETURN, false);
        Steps(1);
    };
    ASSERT_TRUE(RunUntil([&] { return watch->position() >= 1; }, 600));
    press(controls->pauseButton());
    ASSERT_TRUE(watch->isPaused());
    const int32_t held = watch->position();
    Steps(240);
    EXPECT_EQ(watch->position(), held) << "a paused replay stays";
    EXPECT_EQ(controls->progressText()->text(), "Paused");

    // One step: the next placement (and any counters before it), then paused again.
    press(controls->stepButton());
    ASSERT_TRUE(RunUntil([&] { return watch->isPaused(); }, 600));
    const int32_t stepped = watch->position();
    EXPECT_GT(stepped, held);
    for (int32_t i = held; i < stepped - 1; ++i)
        EXPECT_NE(recorded->moves[static_cast<size_t>(i)].kind, ReplayMove::KIND::PUT)
            << "one placement per step";
    EXPECT_EQ(recorded->moves[static_cast<size_t>(stepped - 1)].kind, ReplayMove::KIND::PUT);
    Steps(120);
    EXPECT_EQ(watch->position(), stepped);

    press(controls->pauseButton());
    EXPECT_FALSE(watch->isPaused());
    ASSERT_TRUE(RunUntil([&] { return watch->position() > stepped; }, 600));
    EXPECT_EQ(PlayerInMemory(), before) << "while watching, the time played included";
    press(controls->backButton());
    // The live game as it was left, before the main scene's clock runs on.
    ASSERT_TRUE(RunUntil([] { return Scene<SceneMain>() != nullptr; }, 300));
    EXPECT_FALSE(DataManager::isWatching());
    EXPECT_EQ(LiveGame(), liveBefore);
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_EQ(PlayerInMemory(false), [&] { return before.substr(0, before.rfind(' ')); }());
    EXPECT_EQ(g_storeChanges, changesBefore);
}

TEST_F(ReplayWatchFlow, DamagedOrEditedRecordsAreRefusedWithTheirFirstReason) {
    ReachMainScene();
    std::string endBoard;
    int64_t endScore = 0;
    PlayToResult(endBoard, endScore);
    std::optional<ReplayData> recorded = ReplayStore::Last();
    ASSERT_TRUE(recorded);
    const std::string json = ReplayCodec::ToJson(*recorded);
    const std::string link = ReplayCodec::ToLink(*recorded);
    ReplayData raised = *recorded;
    raised.score += 10;
    ReplayData moved = *recorded;
    for (ReplayMove& m : moved.moves)
        if (m.kind == ReplayMove::KIND::PUT) {
            m.x = 40;
            break;
        }
    ReplayData future = *recorded;
    future.version = 9;
    struct Case {
        const char* what;
        std::string text;
        std::string reasonHas;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not a replay at all", "unreadable replay"},
        {"truncated JSON", json.substr(0, json.size() / 2), "unreadable replay"},
        {"truncated link", link.substr(0, link.size() / 2), "unreadable replay"},
        {"huge", "{\"version\":1,\"moves\":[" + std::string(300 * 1024, ' ') + "]}", "larger"},
        {"unknown version", ReplayCodec::ToJson(future), "version"},
        {"score raised", ReplayCodec::ToJson(raised), "is not the replayed score"},
        {"move moved", ReplayCodec::ToLink(moved), "does not fit"},
    };
    int lines = RefusalLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReplayWatch::WatchText(c.text));
        EXPECT_NE(ReplayWatch::lastRefusal().find(c.reasonHas), std::string::npos)
            << ReplayWatch::lastRefusal();
        EXPECT_EQ(RefusalLines(), ++lines) << "one log line";
        UIToast* toast = UIToast::Find();
        ASSERT_NE(toast, nullptr);
        EXPECT_NE(toast->text()->text().find(ReplayWatch::lastRefusal()), std::string::npos);
        Steps(2);
        EXPECT_TRUE(Scene<SceneMain>() != nullptr);
        EXPECT_FALSE(DataManager::isWatching());
        EXPECT_NE(UIManager::Instance()->GetOpenPopup<UIPopupResult>(), nullptr)
            << "the game stays where it was";
    }
    // The verifier's own reason is the one said.
    ReplayVerifier::Result r = ReplayVerifier::Verify(ReplayCodec::ToJson(raised));
    EXPECT_FALSE(ReplayWatch::WatchText(ReplayCodec::ToJson(raised)));
    EXPECT_EQ(ReplayWatch::lastRefusal(), r.reason);
    // The sound record still opens.
    EXPECT_TRUE(ReplayWatch::WatchText(link));
    ASSERT_TRUE(RunUntil([&] { return Watching(); }, 600));
}

// The program opened on a replay (--replay FILE, a browser link) goes straight into it after
// loading, and the back key then leads on to the scene start-up would have opened.
TEST_F(ReplayWatchFlow, AStartOnAReplayOpensItAndBackLeadsOnToTheGame) {
    ReachMainScene();
    std::string endBoard;
    int64_t endScore = 0;
    PlayToResult(endBoard, endScore);
    std::optional<ReplayData> recorded = ReplayStore::Last();
    ASSERT_TRUE(recorded);
    const fs::path file = m_dir / "shared.json";
    std::ofstream(file) << ReplayCodec::ToJson(*recorded);

    ReplayWatch::SetStartReplay(file.string(), true);
    Relaunch("US");
    // Well within the start screen's 4.5 s hold.
    ASSERT_TRUE(RunUntil([&] { return Watching(); }, 200));
    ReplayWatch* watch = Watch();
    Tap(Controls()->speedButton());
    Tap(Controls()->speedButton());
    ASSERT_TRUE(RunUntil([&] { return watch->isFinished(); }, 60 * 60 * 10));
    EXPECT_EQ(G().score, endScore);
    EXPECT_EQ(BoardText(G()), endBoard);
    BackKey();
    ASSERT_TRUE(
        RunUntil([this] { return Settled<SceneMain>() || Settled<SceneDailybonus>(); }, 900));

    // A file that is not a replay: said, and start-up goes on as usual.
    std::ofstream(file) << "not a replay";
    ReplayWatch::SetStartReplay(file.string(), true);
    Relaunch("US");
    ASSERT_TRUE(
        RunUntil([this] { return Settled<SceneMain>() || Settled<SceneDailybonus>(); }, 900));
    EXPECT_NE(ReplayWatch::lastRefusal().find("unreadable replay"), std::string::npos);
    ReplayWatch::SetStartReplay((m_dir / "missing.json").string(), true);
    Relaunch("US");
    ASSERT_TRUE(
        RunUntil([this] { return Settled<SceneMain>() || Settled<SceneDailybonus>(); }, 900));
    EXPECT_NE(ReplayWatch::lastRefusal().find("cannot read"), std::string::npos);
}

}  // namespace
