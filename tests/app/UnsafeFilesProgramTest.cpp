// Whatever stands where the game writes its files: a FIFO, a folder or a link to someone
// else's file. The game starts, plays and ends on its own (nothing blocks), and the file a
// link names is never written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct UnsafeCase {
    const char* file;  // in the data folder
    const char* kind;  // "fifo", "folder" or "link"
};

class UnsafeFile : public testing::TestWithParam<UnsafeCase> {};

TEST_P(UnsafeFile, NeitherBlocksNorIsFollowed) {
    if (!fs::exists(ProgramRun::Path("orrivale-dev"))) GTEST_SKIP() << "orrivale-dev not built";
    const UnsafeCase& c = GetParam();
    const fs::path dir = ProgramRun::Scratch(std::string("unsafe-") + c.kind);
    const fs::path data = dir / "data", target = data / c.file;
    const fs::path victim = dir / "victim.txt";
    fs::create_directories(data);
    const std::string precious = "a file of someone else's\n";
    std::ofstream(victim) << precious;
    const std::string kind = c.kind;
    if (kind == "fifo")
        ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    else if (kind == "folder")
        fs::create_directories(target);
    else
        fs::create_symlink(victim, target);

    // A hang would be ended by the timeout and answer 128 + SIGKILL.
    std::string err;
    const int code = ProgramRun::Run("orrivale-dev",
                                     "--headless --frames 60 --data-dir " + data.string(), err, 30);
    EXPECT_EQ(code, 0) << c.file << " as a " << c.kind << ": " << err;
    EXPECT_EQ(ReadAll(victim), precious) << c.file << ": the linked file was written";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)) || kind != "link") << c.file;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnsafeFile,
    testing::Values(UnsafeCase{"orrivale.log", "fifo"}, UnsafeCase{"orrivale.log", "folder"},
                    UnsafeCase{"orrivale.log", "link"}, UnsafeCase{"analytics.jsonl", "fifo"},
                    UnsafeCase{"analytics.jsonl", "folder"}, UnsafeCase{"analytics.jsonl", "link"},
                    UnsafeCase{"gameservice.sqlite3", "fifo"},
                    UnsafeCase{"gameservice.sqlite3", "folder"},
                    UnsafeCase{"gameservice.sqlite3", "link"}, UnsafeCase{"prefs.sqlite3", "fifo"},
                    UnsafeCase{"prefs.sqlite3", "folder"}, UnsafeCase{"prefs.sqlite3", "link"}),
    [](const testing::TestParamInfo<UnsafeCase>& p) {
        std::string n = std::string(p.param.file) + "_" + p.param.kind;
        for (char& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

}  // namespace
