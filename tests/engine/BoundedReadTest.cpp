// Reads of outside files that must neither hang nor run out of memory: directories, devices,
// FIFOs and oversized files are refused with a message; the log file too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Resources.h"

namespace fs = std::filesystem;

namespace {

// Every test works in a temp directory of its own, named from the process id and the test name, so
// runs in parallel do not touch each other's files.
class BoundedRead : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("orrivale-read-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier run with the same process id would make mkfifo fail
        // because the name exists.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "small.json") << "[1, 2, 3]";
        fs::create_directories(m_dir / "folder.json");
        ASSERT_EQ(::mkfifo((m_dir / "pipe.json").c_str(), 0644), 0);
    }
    void TearDown() override {
        Debug::SetLogFile("");
        fs::remove_all(m_dir);
    }
    std::string P(const char* name) const { return (m_dir / name).string(); }
    fs::path m_dir;
};

}  // namespace

TEST_F(BoundedRead, OnlyRegularFilesWithinTheLimitAreRead) {
    struct Case {
        std::string path;
        size_t limit;
        const char* reason;  // empty: read
    };
    // small.json holds 9 bytes, so a limit of 100 accepts it and a limit of 4 refuses it.
    // /dev/zero has no end, so reading it to end of file would never finish.
    const Case cases[] = {
        {P("small.json"), 100, ""},
        {P("small.json"), 4, "is larger than 4 bytes"},
        {P("folder.json"), 100, "is not a regular file"},
        {P("pipe.json"), 100, "is not a regular file"},
        {"/dev/zero", 100, "is not a regular file"},
        {P("missing.json"), 100, "cannot open"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto text = FileRead::Whole(c.path, c.limit, error);
        if (!*c.reason) {
            // ASSERT leaves the test here, because the next line must not dereference an empty
            // optional.
            ASSERT_TRUE(text) << c.path << ": " << error;
            EXPECT_EQ(*text, "[1, 2, 3]");
        } else {
            EXPECT_FALSE(text) << c.path;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        }
        // The resource reader refuses the same files, with a line in the log.
        Debug::Capture cap;
        auto res = Resources::ReadFile(c.path, c.limit);
        EXPECT_EQ(res.has_value(), !*c.reason) << c.path;
        // A missing file must still give no result, but the number of log lines for it is left
        // open. The std::string makes this compare characters, not pointers.
        if (*c.reason && std::string(c.reason) != "cannot open") {
            EXPECT_EQ(cap.errors().size(), 1u) << c.path;
        }
    }
}

TEST_F(BoundedRead, ALogFileThatIsAFifoIsRefusedWithoutBlocking) {
    Debug::Capture cap;
    Debug::SetLogFile(P("pipe.json"));  // blocked forever in a blocking open
    // One capture spans the test, so the counts add up: 1 after the FIFO, 2 after the folder.
    EXPECT_EQ(cap.errors().size(), 1u);
    Debug::SetLogFile(P("folder.json"));
    EXPECT_EQ(cap.errors().size(), 2u);
    Debug::SetLogFile(P("game.log"));
    Debug::Log("a line for the file");
    // Switching the log away before reading means the check does not depend on when the log is
    // flushed.
    Debug::SetLogFile("");
    std::ifstream in(P("game.log"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "a line for the file\n");
}
