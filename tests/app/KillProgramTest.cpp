// kill -9 right after a credit, on the real program and its store on disk: what the store
// holds afterwards is what an orderly quit at that point would have stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "data/SaveKeyString.h"
#include "engine/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// The bottom row five-eighths full with two coin tiles; the first tray block, a bar of three,
// completes it.
constexpr const char* kScenario = R"({
  "score": 240, "bestScore": 900, "coin": 40, "combo": 2, "putCount": 30,
  "board": ["........", "........", "........", "........",
            "........", "........", "........", "11111..."],
  "boardCoins": [[0, 0, 2], [3, 0, 1]],
  "tray": [{"block": 4, "tileType": 2}, {"block": 6, "tileType": 1}, {"block": 1, "tileType": 3}]
})";

std::string DragScript() {
    std::string s = R"({"frame": 360, "down": [98, 810]})"
                    "\n";
    for (int i = 1; i <= 12; ++i)
        s += "{\"frame\": " + std::to_string(360 + i) + ", \"move\": [" +
             std::to_string(98 + (434 - 98) * i / 12) + ", " +
             std::to_string(810 + (759 - 810) * i / 12) + "]}\n";
    return s + R"({"frame": 373, "up": [434, 759]})"
               "\n";
}

// The claim button of the daily bonus a first start opens on.
constexpr const char* kClaimScript = R"({"frame": 400, "down": [150, 690]}
{"frame": 402, "up": [150, 690]}
)";

struct Stored {
    int32_t coin = -1;
    std::string best, bonus, constellation;
};

Stored Read(const fs::path& data) {
    Stored s;
    if (!PlayerPrefs::Open(data.string())) return s;
    s.coin = PlayerPrefs::GetInt(SaveKeyString::COIN, -1);
    s.best = PlayerPrefs::GetString(SaveKeyString::BEST_SCORE);
    s.bonus = PlayerPrefs::GetString(SaveKeyString::DAILY_BONUSE);
    s.constellation = PlayerPrefs::GetString(SaveKeyString::CONSTELLATION);
    PlayerPrefs::Close();
    return s;
}

bool LogHas(const fs::path& log, const std::string& line) {
    std::ifstream in(log);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    return text.find(line) != std::string::npos;
}

struct KillCase {
    const char* name;
    bool scenario;
    const char* waitFor;  // the credit's sound in the log
};

class KillNine : public testing::TestWithParam<KillCase> {
  protected:
    // A run of the program on a folder; with killAfter, killed once the log shows that line.
    static int Start(const fs::path& dir, const KillCase& c, const char* frames) {
        std::vector<std::string> args = {
            ProgramRun::Path("orrivale-dev").string(), "--headless", "--log-sound",
            // A country without a consent form: the claim script
            // meets the bonus, not the ad network's question.
            "--country", "US", "--frames", frames, "--data-dir", (dir / "data").string(), "--input",
            (dir / "script.jsonl").string()};
        if (c.scenario) {
            args.push_back("--scenario");
            args.push_back((dir / "board.json").string());
        } else {
            // A first start where no consent or privacy screen comes before the bonus.
            args.push_back("--ads");
            args.push_back("consent=notrequired");
        }
        pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }
    static void Prepare(const fs::path& dir, const KillCase& c) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "board.json") << kScenario;
        std::ofstream(dir / "script.jsonl") << (c.scenario ? DragScript() : kClaimScript);
    }
};

TEST_P(KillNine, RightAfterACreditKeepsIt) {
    if (!fs::exists(ProgramRun::Path("orrivale-dev"))) GTEST_SKIP() << "orrivale-dev not built";
    const KillCase& c = GetParam();
    // The reference: the same run, ended in order a little after the credit.
    const fs::path ref = ProgramRun::Scratch(std::string("kill-ref-") + c.name);
    Prepare(ref, c);
    int status = 0;
    pid_t pid = Start(ref, c, "600");
    ASSERT_GT(pid, 0);
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(LogHas(ref / "data" / "orrivale.log", c.waitFor)) << c.name;
    const Stored want = Read(ref / "data");

    const fs::path dir = ProgramRun::Scratch(std::string("kill-") + c.name);
    Prepare(dir, c);
    pid = Start(dir, c, "100000");
    ASSERT_GT(pid, 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!LogHas(dir / "data" / "orrivale.log", c.waitFor) &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The sound is logged inside the credit's frame and the store written at its end: a few
    // frames later, long before any quit.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": the run ended before it was killed";
    const Stored got = Read(dir / "data");
    EXPECT_EQ(got.coin, want.coin) << c.name;
    EXPECT_EQ(got.best, want.best) << c.name;
    EXPECT_EQ(got.bonus, want.bonus) << c.name;
    EXPECT_EQ(got.constellation, want.constellation) << c.name;
    fs::remove_all(ref);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Credits, KillNine,
                         testing::Values(KillCase{"coins_of_a_clear", true, "Sound: line_remove"},
                                         KillCase{"daily_bonus", false, "Sound: get_coin"}),
                         [](const testing::TestParamInfo<KillCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
