// The content folder checked before the game loads from it, and found from the program's own
// place: a missing or partly deleted install names what is missing; a read-only one plays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ResourceCheck.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a folder named from the process id and the test's own name, so tests running
// side by side don't disturb each other. It holds a small content tree and a manifest that agrees
// with it; a test then spoils one thing and reads what Verify says.
class ResourceCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A space in the path, as in a prefix a player may choose.
        dir = fs::temp_directory_path() /
              ("orrivale res-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run left, and also the previous row's folder when
        // DeletedFilesAreNamed calls SetUp again.
        fs::remove_all(dir);
        fs::create_directories(dir / "res" / "Fonts");
        fs::create_directories(dir / "res" / "Table");
        for (const char* f : {"Fonts/a.ttf", "Table/translate.json", "Table/block.json"})
            std::ofstream(dir / "res" / f) << "x";
        // The manifest mixes line endings on purpose: one entry ends in a carriage return and an
        // empty line follows it. ACompleteFolderPasses holds only if neither ends up in a file
        // name that is then reported as missing.
        std::ofstream(dir / "res" / ResourceCheck::kManifest)
            << "Fonts/a.ttf\nTable/block.json\r\n\nTable/translate.json\n";
    }
    void TearDown() override {
        std::error_code ec;
        // Removing an entry needs write permission on the folder around it, which
        // AReadOnlyFolderPlays takes away, so the owner's rights come back first. The loop body
        // runs before the iterator descends, so a folder is opened up before its contents are
        // visited. The error codes keep teardown from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string res() const { return (dir / "res").string(); }
    fs::path dir;
};

TEST_F(ResourceCheckTest, ACompleteFolderPasses) {
    EXPECT_EQ(ResourceCheck::Verify(res()), "");
}

TEST_F(ResourceCheckTest, AMissingFolderIsNamed) {
    const std::string gone = (dir / "nowhere").string();
    const std::string why = ResourceCheck::Verify(gone);
    EXPECT_NE(why.find(gone), std::string::npos) << why;
    EXPECT_NE(why.find("missing"), std::string::npos) << why;
}

TEST_F(ResourceCheckTest, DeletedFilesAreNamed) {
    // One row lists the files to delete and the pieces of text the message must then contain,
    // including the wording for one file against several.
    struct Case {
        std::vector<const char*> remove;
        std::vector<const char*> named;
    } cases[] = {
        {{"Fonts/a.ttf"}, {"Fonts/a.ttf", "one file is"}},
        {{"Table/block.json", "Table/translate.json"},
         {"Table/block.json", "Table/translate.json", "2 files are"}},
        {{ResourceCheck::kManifest}, {ResourceCheck::kManifest}},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once; running it again for each row restores the
        // files deleted by the row before.
        SetUp();
        for (const char* f : c.remove) fs::remove(dir / "res" / f);
        const std::string why = ResourceCheck::Verify(res());
        for (const char* n : c.named) EXPECT_NE(why.find(n), std::string::npos) << why;
        EXPECT_NE(why.find(res()), std::string::npos) << why;
    }
}

// Something else in a content file's place is named as missing, without waiting on it: a FIFO
// with no writer would block an ordinary open for ever.
TEST_F(ResourceCheckTest, AFifoOrFolderInAContentFilesPlaceIsNamedWithoutWaiting) {
    const char* kinds[] = {"fifo", "folder"};
    for (const char* kind : kinds) {
        SetUp();
        const fs::path f = dir / "res" / "Table/block.json";
        fs::remove(f);
        if (kind[0] == 'f' && kind[1] == 'i')
            ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
        else
            fs::create_directories(f);
        const std::string why = ResourceCheck::Verify(res());
        EXPECT_NE(why.find("Table/block.json"), std::string::npos) << kind << ": " << why;
    }
}

TEST_F(ResourceCheckTest, ManyMissingFilesAreCountedAfterTheFirstFew) {
    // Appending leaves the three real entries in place, so exactly ten files are missing. The
    // message names six and counts the other four, which is why gone0 appears and gone9 does not.
    std::ofstream m(dir / "res" / ResourceCheck::kManifest, std::ios::app);
    for (int i = 0; i < 10; ++i) m << "Sounds/gone" << i << ".ogg\n";
    // Closing flushes the added lines to disk; Verify would otherwise read a manifest that may
    // lack them.
    m.close();
    const std::string why = ResourceCheck::Verify(res());
    EXPECT_NE(why.find("Sounds/gone0.ogg"), std::string::npos) << why;
    EXPECT_EQ(why.find("Sounds/gone9.ogg"), std::string::npos) << why;
    EXPECT_NE(why.find("and 4 more"), std::string::npos) << why;
}

TEST_F(ResourceCheckTest, AReadOnlyFolderPlays) {
    for (auto& e : fs::recursive_directory_iterator(dir / "res"))
        fs::permissions(e.path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    // The recursive iterator yields what is inside the folder but not the folder itself, so it
    // loses its write bits separately.
    fs::permissions(dir / "res",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(ResourceCheck::Verify(res()), "");
}

TEST_F(ResourceCheckTest, AnUnreadableFileIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // The file is still there but can't be opened, so looking only for its existence would not be
    // enough to pass.
    fs::permissions(dir / "res" / "Fonts" / "a.ttf", fs::perms::none);
    const std::string why = ResourceCheck::Verify(res());
    EXPECT_NE(why.find("Fonts/a.ttf"), std::string::npos) << why;
}

// Where a program looks on its own: beside itself (the build tree), else the installed
// share folder relative to its own folder, whatever the prefix.
TEST_F(ResourceCheckTest, TheRootIsFoundFromTheProgramsPlace) {
    const fs::path prefix = dir / "my games";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "orrivale");
    // Paths compare element by element: a doubled separator makes no difference, but a leftover
    // ".." would make the two unequal.
    EXPECT_EQ(fs::path(Resources::RootFor((prefix / "bin").string() + "/")),
              prefix / "share" / "orrivale");
    // The installed share folder still exists here, so this shows that a folder beside the program
    // wins over it.
    fs::create_directories(prefix / "bin" / "resources");
    EXPECT_EQ(fs::path(Resources::RootFor((prefix / "bin").string() + "/")),
              prefix / "bin" / "resources");
    // An install whose content is gone names the installed place.
    const fs::path bare = dir / "bare";
    fs::create_directories(bare / "bin");
    EXPECT_EQ(fs::path(Resources::RootFor((bare / "bin").string() + "/")),
              bare / "share" / "orrivale");
}

}  // namespace
