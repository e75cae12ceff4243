// The simulator as a program: replayed scenarios, autoplay determinism and the stored data it
// leaves for the next run.
#include <gtest/gtest.h>

#include <fstream>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/IngameData.h"
#include "core/ReplayCodec.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Found from the running test binary, not from the working directory, so the tests can be started
// from anywhere. It relies on Linux's /proc.
fs::path SimPath() {
    // build/tests/test_core -> build/tools/orrivale-sim
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
           "orrivale-sim";
}
fs::path ScenarioDir() {
    return fs::path(ORRIVALE_TESTS_DIR) / "scenarios";
}

struct SimRun {
    // Stays -1 when the command could not be started or did not exit normally, which no expected
    // exit code can match.
    int code = -1;
    std::vector<std::string> lines;
    std::string err;  // what the program wrote to stderr, for the failure message
};

// Runs the simulator to its end and collects its output. args go through the shell as they are, so
// paths in them must not contain spaces or shell characters.
SimRun Sim(const std::string& args) {
    SimRun r;
    // The process id keeps test programs running at the same time from writing to one file.
    const fs::path errFile =
        fs::temp_directory_path() / ("orrivale-sim-err-" + std::to_string(getpid()) + ".txt");
    // popen gives back only standard output, so standard error takes the way over a file.
    std::string cmd = SimPath().string() + " " + args + " 2>" + errFile.string();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string line;
    std::array<char, 4096> buf;
    // fgets hands out at most 4095 characters at a time, so a long line comes in pieces that are
    // joined until the newline. 10000 characters and their newline arrive as 4095, 4095 and 1811.
    // Text without a closing newline is not counted as a line.
    while (fgets(buf.data(), (int)buf.size(), p)) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            r.lines.push_back(line);
            line.clear();
        }
    }
    // Waits for the program to end, so the error file is complete when it is read below.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = std::fopen(errFile.c_str(), "r")) {
        while (fgets(buf.data(), (int)buf.size(), e)) r.err += buf.data();
        std::fclose(e);
    }
    // With an error code, remove does not throw, so a file that is already gone cannot fail a
    // test.
    std::error_code ec;
    fs::remove(errFile, ec);
    return r;
}

class SimTool : public ::testing::Test {
  protected:
    // A skip in SetUp also keeps the test body from running, so a build without the tools reports
    // skipped tests, not failed ones.
    void SetUp() override {
        if (!fs::exists(SimPath())) GTEST_SKIP() << "orrivale-sim not built";
    }
};

TEST_F(SimTool, ReplayEdgeCoinsAndStars) {
    SimRun r = Sim("replay " + (ScenarioDir() / "edge_coins_stars.json").string());
    ASSERT_EQ(r.code, 0) << r.err;
    // Refused drops print a line as well, which is why the first and the last line can be checked
    // for accepted being false.
    ASSERT_EQ(r.lines.size(), 6u);
    std::vector<json> s;
    for (auto& l : r.lines) s.push_back(json::parse(l));
    EXPECT_FALSE(s[0]["accepted"]);  // onto filled cells
    EXPECT_EQ(s[0]["score"], 100);
    EXPECT_EQ(s[1]["lines"], json::parse(R"([["V",0],["H",0]])"));
    EXPECT_EQ(s[1]["point"], 260);
    EXPECT_EQ(s[1]["flags"], json::parse(R"(["REMOVE_LINE","EDGE"])"));
    EXPECT_EQ(s[1]["coin"], 9);
    EXPECT_EQ(s[2]["combo"], 0);
    EXPECT_EQ(s[4]["point"], 311);
    EXPECT_EQ(s[4]["flags"], json::parse(R"(["REMOVE_LINE","PERFECT"])"));
    EXPECT_EQ(s[4]["coin"], 15);
    EXPECT_EQ(s[4]["stars"], 2);
    EXPECT_EQ(s[4]["board"][7], "........");
    EXPECT_FALSE(s[5]["accepted"]);  // a 3 x 3 square over the edge
    // A refused drop must leave the game as the step before left it.
    EXPECT_EQ(s[5]["putCount"], s[4]["putCount"]);
    EXPECT_EQ(s[5]["state"], "PLAY_FIRST");
}

TEST_F(SimTool, ReplayGapPerfectCombo) {
    SimRun r = Sim("replay " + (ScenarioDir() / "gap_combo_perfect.json").string());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    json s = json::parse(r.lines[0]);
    // In steps: 11 x 2 = 22, x 15 = 330, + 300 = 630, x 2 = 1260. The order matters: the perfect
    // bonus is added after the gap factor but is doubled by the combo.
    EXPECT_EQ(s["point"], 1260);  // (1 + 10) x 2, x 15 gap, + 300 perfect, x 2 combo
    EXPECT_EQ(s["flags"], json::parse(R"(["REMOVE_LINE","GAP","PERFECT","COMBO"])"));
    EXPECT_EQ(s["state"], "PLAY_SECOND");
}

TEST_F(SimTool, InvalidScenariosExitWithTwo) {
    fs::path dir = fs::temp_directory_path() / ("orrivale-sim-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Each text breaks one rule: no JSON, a slot past the tray, too few rows, an unknown cell
    // sign, an unknown block, a misspelt key and a state no scenario may start in. The misspelt
    // key must be refused, or a typing mistake would pass as an empty scenario.
    const char* bad[] = {
        "not json",
        R"({"steps": [{"slot": 3, "x": 0, "y": 0}]})",
        R"({"board": ["........"], "steps": []})",
        R"({"board": ["........","........","........","........","........","........","........","...4...."], "steps": []})",
        R"({"steps": [{"slot": 0, "x": 0, "y": 0, "tray": [{"block": 9999}, null, null]}]})",
        R"({"stpes": []})",
        R"({"state": "END", "steps": []})",
    };
    for (const char* text : bad) {
        fs::path f = dir / "bad.json";
        FILE* out = fopen(f.c_str(), "w");
        fputs(text, out);
        fclose(out);
        EXPECT_EQ(Sim("replay " + f.string()).code, 2) << text;
    }
    EXPECT_EQ(Sim("replay " + (dir / "missing.json").string()).code, 2);
    // Files that never end or never answer are refused, not read.
    EXPECT_EQ(Sim("replay /dev/zero").code, 2);
    // Nobody writes to this pipe, so a plain blocking open for reading would wait for ever and the
    // test with it.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    EXPECT_EQ(Sim("replay " + (dir / "pipe.json").string()).code, 2);
    EXPECT_EQ(Sim("replay " + dir.string()).code, 2);
    fs::remove_all(dir);
}

TEST_F(SimTool, ASaveThatCannotLandFailsTheRun) {
    fs::path dir = fs::temp_directory_path() / ("orrivale-sim-lock-" + std::to_string(getpid()));
    // Process ids come round again, so a directory left by an aborted earlier run could still be
    // there.
    fs::remove_all(dir);
    // This run creates the store that the next step locks.
    ASSERT_EQ(Sim("autoplay --games 1 --seed 3 --data-dir " + dir.string()).code, 0);
    // Another program holds the store for the whole run.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    sqlite3_exec(other,
                 "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM prefs "
                 "WHERE key = 'none'",
                 nullptr, nullptr, nullptr);
    // Exit code 1 is a run that failed, apart from 2 for input or options that cannot be used.
    EXPECT_EQ(Sim("autoplay --games 1 --seed 4 --data-dir " + dir.string()).code, 1);
    // The lock has to be gone before the last run, which must be able to save. The rollback also
    // leaves the store's content as it was.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing was moved aside, and the next run saves again.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos);
    // A busy store is not a damaged one: had it been taken for corrupt, a renamed file would have
    // been found above.
    EXPECT_EQ(Sim("autoplay --games 1 --seed 5 --data-dir " + dir.string()).code, 0);
    fs::remove_all(dir);
}

TEST_F(SimTool, AutoplayRepeatsAndLeavesAResumableStore) {
    SimRun a = Sim("autoplay --games 4 --seed 21");
    SimRun b = Sim("autoplay --games 4 --seed 21");
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(a.lines.size(), 5u);
    ASSERT_EQ(b.lines.size(), 5u);
    // Only the four game lines are compared between the runs. The fifth is the summary, whose
    // totals are checked on their own.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(a.lines[i], b.lines[i]);
    json summary = json::parse(a.lines[4]);
    EXPECT_EQ(summary["games"], 4);
    int64_t placements = 0;
    for (size_t i = 0; i < 4; ++i)
        placements += json::parse(a.lines[i])["placements"].get<int64_t>();
    EXPECT_EQ(summary["placements"], placements);

    fs::path dir = fs::temp_directory_path() / ("orrivale-sim-store-" + std::to_string(getpid()));
    fs::remove_all(dir);
    SimRun first = Sim("autoplay --games 3 --seed 5 --bot greedy --data-dir " + dir.string());
    ASSERT_EQ(first.code, 0);
    int64_t best = 0;
    for (size_t i = 0; i < 3; ++i)
        best = std::max(best, json::parse(first.lines[i])["score"].get<int64_t>());

    // Opens the simulator's store inside this process, checks it against the last run's output and
    // hands out the tray and the saved game. The assertion inside leaves only this lambda, not the
    // test.
    auto readStore = [&](std::vector<int32_t>& tray, std::string& snapshot) {
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        DataManager::ResetForTests();
        EXPECT_EQ(PlayerPrefs::GetString(SaveKeyString::BEST_SCORE), std::to_string(best));
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN),
                  json::parse(first.lines[2])["coin"].get<int32_t>());
        EXPECT_FALSE(PlayerPrefs::GetString(SaveKeyString::CONSTELLATION).empty());
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::TUTORIAL), 1);
        snapshot = PlayerPrefs::GetString(SaveKeyString::INGAME);
        // Because of the reset above, this is built from the store just opened and not from data
        // of an earlier test.
        IngameData& g = DataManager::ingame();
        EXPECT_EQ(g.saveState, SAVE_GAME_STATE::PLAY_FIRST);
        tray.clear();
        // An empty slot is noted as 0, so both trays have the same length and can be compared
        // place by place.
        for (auto& s : g.slotData) tray.push_back(s->blockData ? s->blockData->index : 0);
        // Clears what was read from this store, then goes back to the store in memory. The file is
        // closed before the simulator opens it again, and later tests do not write to it.
        DataManager::ResetForTests();
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
    };
    std::vector<int32_t> trayBefore, trayAfter;
    std::string snapBefore, snapAfter;
    readStore(trayBefore, snapBefore);
    // A run with another seed and no games resumes the stored game and stores it back as it was.
    SimRun second = Sim("autoplay --games 0 --seed 999 --data-dir " + dir.string());
    ASSERT_EQ(second.code, 0);
    readStore(trayAfter, snapAfter);
    EXPECT_EQ(trayBefore, trayAfter);
    EXPECT_EQ(snapBefore, snapAfter);
    fs::remove_all(dir);
}

// A wallet that pays a continue in every game: each game's line counts the one it paid.
TEST_F(SimTool, AutoplayCountsTheContinuesItPaysFor) {
    fs::path dir = fs::temp_directory_path() / ("orrivale-sim-rich-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The wallet is written by this process, and the store must be closed before the simulator is
    // started on it.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt(SaveKeyString::COIN, 100000);
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    PlayerPrefs::Close();
    PlayerPrefs::OpenInMemory();
    SimRun run = Sim("autoplay --games 3 --seed 8 --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    int32_t coin = 100000;
    for (size_t i = 0; i < 3; ++i) {
        json line = json::parse(run.lines[i]);
        EXPECT_EQ(line["continues"], 1) << run.lines[i];
        // Winnings may raise the balance, so the bound is relative: the first game must end below
        // 100000 + 500, and each later one below the balance before it plus 500.
        EXPECT_LT(line["coin"].get<int32_t>(), coin + 500) << "paid for: " << run.lines[i];
        coin = line["coin"].get<int32_t>();
    }
    fs::remove_all(dir);
}

// No command, a count that is not a number, an unknown bot and a missing seed: the seed has no
// silent default, since a run without it could not be repeated.
TEST_F(SimTool, BadOptionsExitWithTwo) {
    EXPECT_EQ(Sim("").code, 2);
    EXPECT_EQ(Sim("autoplay --games x --seed 1").code, 2);
    EXPECT_EQ(Sim("autoplay --games 1 --seed 1 --bot clever").code, 2);
    EXPECT_EQ(Sim("autoplay --games 1").code, 2);
}

}  // namespace

// Autoplay records every game; verify takes each back (JSON or a shared link), and names the
// first refused move of an edited one with exit code 1.
TEST_F(SimTool, RecordedGamesVerifyAndEditsAreRefused) {
    fs::path dir = fs::temp_directory_path() / ("orrivale-sim-rec-" + std::to_string(getpid()));
    fs::remove_all(dir);
    SimRun run = Sim("autoplay --games 3 --seed 12 --bot greedy --record " + dir.string());
    ASSERT_EQ(run.code, 0);
    for (int game = 1; game <= 3; ++game) {
        // The files count from 1 but the output lines from 0, hence game - 1 in the score
        // comparison below.
        fs::path file = dir / ("game-" + std::to_string(game) + ".json");
        ASSERT_TRUE(fs::exists(file)) << file;
        SimRun v = Sim("verify " + file.string());
        ASSERT_EQ(v.code, 0) << file;
        ASSERT_EQ(v.lines.size(), 1u);
        json verdict = json::parse(v.lines[0]);
        EXPECT_TRUE(verdict["ok"].get<bool>());
        EXPECT_EQ(verdict["score"], json::parse(run.lines[game - 1])["score"]);
    }
    std::ifstream in(dir / "game-2.json");
    json j = json::parse(in);
    // The same game as a shared link.
    std::string why;
    auto record = ReplayCodec::FromJson(j.dump(), why);
    ASSERT_TRUE(record) << why;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the simulator reads it. The text around the record shows that verify finds the part
    // after the marker.
    std::ofstream(dir / "link.txt")
        << "https://example.org/play/#replay=" << ReplayCodec::ToLink(*record) << "\n";
    EXPECT_EQ(Sim("verify " + (dir / "link.txt").string()).code, 0);
    // `link` prints that same text; a file that is no record gets exit 2.
    SimRun printed = Sim("link " + (dir / "game-2.json").string());
    ASSERT_EQ(printed.code, 0);
    ASSERT_EQ(printed.lines.size(), 1u);
    EXPECT_EQ(printed.lines[0], ReplayCodec::ToLink(*record));
    // link takes only the JSON form, so even a valid shared link counts as no record here.
    EXPECT_EQ(Sim("link " + (dir / "link.txt").string()).code, 2);
    // A placement moved off the board, and a score raised: refused, the move named.
    struct Edit {
        const char* name;
        void (*apply)(json&);
        // Index of the refused move, counted from 0, or -1 when no single move is to blame, as
        // with a wrong final score.
        int failedMove;
    };
    const Edit edits[] = {
        {"moved",
         [](json& r) {
             // Column 20 is far outside the eight columns, so the replay has to stop at exactly
             // this move, index 1.
             r["moves"][1] = {{"slot", 0}, {"x", 20}, {"y", 0}};
         },
         1},
        {"score", [](json& r) { r["score"] = r["score"].get<int64_t>() + 10; }, -1},
    };
    for (const Edit& e : edits) {
        // Each edit works on its own copy, so the first change is not still there for the second.
        json edited = j;
        e.apply(edited);
        fs::path file = dir / (std::string(e.name) + ".json");
        std::ofstream(file) << edited.dump();
        SimRun v = Sim("verify " + file.string());
        EXPECT_EQ(v.code, 1) << e.name;
        ASSERT_EQ(v.lines.size(), 1u) << e.name;
        json verdict = json::parse(v.lines[0]);
        EXPECT_FALSE(verdict["ok"].get<bool>()) << e.name;
        EXPECT_EQ(verdict["failedMove"], e.failedMove) << e.name;
        EXPECT_FALSE(verdict["reason"].get<std::string>().empty()) << e.name;
    }
    // Too large to be a game: refused unread; a missing file cannot be read at all.
    std::ofstream(dir / "huge.json") << std::string(300 * 1024, ' ');
    // 300 x 1024 = 307200 bytes count as a refused record and give 1, while a file that is not
    // there gives no verdict at all and ends with 2.
    EXPECT_EQ(Sim("verify " + (dir / "huge.json").string()).code, 1);
    EXPECT_EQ(Sim("verify " + (dir / "missing.json").string()).code, 2);
    fs::remove_all(dir);
}
