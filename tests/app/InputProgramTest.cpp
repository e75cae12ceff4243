// orrivale-dev --input end to end: a scripted drag plays a real board headless, and a bad
// script stops the program with the line named before the game has touched anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "data/SaveKeyString.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Five of the bottom row's eight cells filled (with coins and stars); the first tray block is
// a bar of three that fills the rest, which clears the whole board (a perfect clear).
constexpr const char* kScenario = R"({
  "score": 240, "bestScore": 900, "coin": 40, "combo": 2, "putCount": 30,
  "board": ["........", "........", "........", "........",
            "........", "........", "........", "11111..."],
  "boardCoins": [[0, 0, 2], [3, 0, 1]], "boardStars": [[2, 0], [4, 0]],
  "tray": [{"block": 4, "tileType": 2}, {"block": 6, "tileType": 1}, {"block": 1, "tileType": 3}]
})";

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(InputProgram, AScriptedDragPlaysTheBoard) {
    if (!fs::exists(ProgramRun::Path("orrivale-dev"))) GTEST_SKIP() << "orrivale-dev not built";
    fs::path dir = ProgramRun::Scratch("input-drag");
    Write(dir / "board.json", kScenario);
    // On the tray's first block once the tray has settled, a twelve-frame move to where the
    // held bar covers the last three cells of the bottom row, and a release there.
    std::string script = R"({"frame": 360, "down": [98, 810]})"
                         "\n";
    for (int i = 1; i <= 12; ++i)
        script += "{\"frame\": " + std::to_string(360 + i) + ", \"move\": [" +
                  std::to_string(98 + (434 - 98) * i / 12) + ", " +
                  std::to_string(810 + (759 - 810) * i / 12) + "]}\n";
    script += R"({"frame": 373, "up": [434, 759]})"
              "\n";
    Write(dir / "drag.jsonl", script);

    std::string err;
    int code = ProgramRun::Run("orrivale-dev",
                               "--headless --frames 385 --log-sound --data-dir " +
                                   (dir / "data").string() + " --scenario " +
                                   (dir / "board.json").string() + " --input " +
                                   (dir / "drag.jsonl").string(),
                               err);
    ASSERT_EQ(code, 0) << err;
    const std::string log = ReadAll(dir / "data" / "orrivale.log");
    EXPECT_NE(log.find("Sound: grip"), std::string::npos) << "the press picked the block up";
    EXPECT_NE(log.find("Sound: line_remove"), std::string::npos) << "the drop cleared the row";
    EXPECT_NE(log.find("Sound: perfect"), std::string::npos) << "and with it the board";
    // The clear's points beat the scenario's best, and the game stored them.
    ASSERT_TRUE(PlayerPrefs::Open((dir / "data").string()));
    EXPECT_GT(std::stoi(PlayerPrefs::GetString(SaveKeyString::BEST_SCORE, "0")), 900);
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

TEST(InputProgram, BadScriptsStopTheProgramBeforeItStarts) {
    if (!fs::exists(ProgramRun::Path("orrivale-dev"))) GTEST_SKIP() << "orrivale-dev not built";
    fs::path dir = ProgramRun::Scratch("input-bad");
    struct Case {
        const char* name;
        std::string script;  // written to the script file; empty: the file is not there
        std::string args;    // beside --headless --frames 100 --input FILE
        const char* want;    // in the message
    };
    const std::string ok = R"({"frame": 10, "down": [10, 10]})"
                           "\n";
    const Case cases[] = {
        {"no such file", "", "", "cannot open"},
        {"a broken line", ok + "{\"frame\": 11,\n", "", "line 2: not JSON"},
        {"an unknown key", ok + R"({"frame": 12, "key": "Esc"})", "", "line 2: unknown key name"},
        {"frames out of order", ok + R"({"frame": 9, "up": [10, 10]})", "",
         "line 2: frame 9 after frame 10"},
        {"a negative frame", R"({"frame": -1, "up": [10, 10]})", "", "line 1: \"frame\" must be"},
        {"outside the window asked for", ok + R"({"frame": 12, "move": [450, 10]})", "--width 400",
         "line 2: [450,10] lies outside the 400 x 960 window"},
        {"after the last frame", ok + R"({"frame": 101, "up": [10, 10]})", "",
         "line 2: frame 101 comes after the last frame of the run (--frames 100)"},
        {"beside --drag", ok, "--drag 1,1", "--input and --drag both move the pointer"},
    };
    for (const Case& c : cases) {
        fs::path file = dir / "script.jsonl";
        fs::remove(file);
        if (!c.script.empty()) Write(file, c.script);
        fs::path data = dir / "data";
        std::string err;
        int code = ProgramRun::Run("orrivale-dev",
                                   "--headless --frames 100 --data-dir " + data.string() +
                                       " --input " + file.string() + " " + c.args,
                                   err);
        EXPECT_EQ(code, 2) << c.name << ": " << err;
        EXPECT_EQ(err.rfind("orrivale: --input", 0), 0u) << c.name << ": " << err;
        EXPECT_NE(err.find(c.want), std::string::npos) << c.name << ": " << err;
        EXPECT_FALSE(fs::exists(data)) << c.name << ": the data folder was made";
    }
    fs::remove_all(dir);
}

}  // namespace
