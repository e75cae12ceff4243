// The developer program's --scenario and --drag-frame options with bad input: a clear refusal
// before the game is touched, never an abort.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the built developer program as a child process with bad options and judges it by its exit
// code and its error output. The program is found relative to the test's own executable, and each
// test is skipped when it has not been built. Every run is headless and limited to two frames,
// with a data folder of its own in the temporary directory.
fs::path GamePath() {
    // build/tests/test_ui -> build/orrivale-dev
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "orrivale-dev";
}

// Returns the exit code, or 128 plus the signal number when a signal ended the shell itself.
// Shells report a crashed child in the same way, so an abort (signal 6) reads as 134.
int RunGame(const std::string& args, std::string& err) {
    fs::path errFile = fs::temp_directory_path() / ("orrivale-err-" + std::to_string(::getpid()));
    std::string cmd = GamePath().string() + " --headless --frames 2 " + args + " >/dev/null 2>" +
                      errFile.string();
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(DevScenarioProgram, BadScenariosAreRefusedBeforeAnythingChanges) {
    if (!fs::exists(GamePath())) GTEST_SKIP() << "orrivale-dev not built";
    fs::path dir = fs::temp_directory_path() / ("orrivale-devscn-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // Opening a FIFO for reading blocks until somebody writes to it, so a program that simply
    // opened this path would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string text;  // written to bad.json; empty: the path itself is given
        std::string path;
    };
    const Case cases[] = {
        {"a number for a flag", R"({"isRetryCoin": 1, "coin": 5})", ""},
        {"text for a flag", R"({"board": [], "isRetryAD": "yes"})", ""},
        {"combo past what a game can hold", R"({"combo": 2147483647})", ""},
        {"not an object", "[1, 2]", ""},
        {"a FIFO", "", (dir / "pipe.json").string()},
        {"a device", "", "/dev/zero"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        // Rows with a text share one bad.json, rewritten for each run. The temporary stream closes
        // at the end of its statement, so the text is on disk before the program starts.
        if (path.empty()) {
            path = (dir / "bad.json").string();
            std::ofstream(path) << c.text;
        }
        std::string err;
        int code = RunGame("--data-dir " + (dir / "data").string() + " --scenario " + path, err);
        EXPECT_EQ(code, 2) << c.name << ": " << err;
        EXPECT_NE(err.find("orrivale: "), std::string::npos) << c.name;
        // The C++ runtime prints this word when an exception is not caught.
        EXPECT_EQ(err.find("terminate"), std::string::npos) << c.name << ": " << err;
    }
    fs::remove_all(dir);
}

TEST(DevScenarioProgram, DragFrameNearTheLimitIsRefused) {
    if (!fs::exists(GamePath())) GTEST_SKIP() << "orrivale-dev not built";
    std::string err;
    fs::path dir = fs::temp_directory_path() / ("orrivale-drag-" + std::to_string(::getpid()));
    // The number is 7 below the largest signed 64-bit value, so it still parses, but adding a few
    // frames to it would overflow.
    int code =
        RunGame("--data-dir " + dir.string() + " --drag 1,1 --drag-frame 9223372036854775800", err);
    EXPECT_NE(code, 0);
    EXPECT_LT(code, 128) << "no crash";
    fs::remove_all(dir);
}
