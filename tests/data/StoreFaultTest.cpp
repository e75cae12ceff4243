// The store under faults of the machine: another program holding it locked, a second copy of
// the game, a read-only folder, a full disk, a data folder that is a file, a broken file.
// In every case the player's saved progress must survive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DataTestFixture.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "engine/Debug.h"
#include "util/FileInOut.h"

namespace fs = std::filesystem;

namespace {

// A small tmpfs of its own (needs root); skipped tests say why.
class ScratchMount {
  public:
    ScratchMount(const fs::path& dir, const char* size) : m_dir(dir) {
        fs::create_directories(dir);
        std::string opts = std::string("size=") + size;
        m_ok = ::geteuid() == 0 && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    ~ScratchMount() {
        if (m_ok) ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    bool MakeReadOnly() {
        return ::mount("tmpfs", m_dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the file system up to the last byte.
    void Fill() {
        std::ofstream f(m_dir / "filler", std::ios::binary);
        std::string chunk(4096, 'x');
        while (f.write(chunk.data(), (std::streamsize)chunk.size())) {
        }
        f.close();
        std::ofstream g(m_dir / "filler2", std::ios::binary);
        while (g.put('x')) {
        }
    }

  private:
    fs::path m_dir;
    bool m_ok = false;
};

class StoreFault : public DataTestFixture {
  protected:
    void SetUp() override {
        DataTestFixture::SetUp();
        PlayerPrefs::SetBusyTimeoutForTests(50);
    }
    void TearDown() override {
        PlayerPrefs::SetBusyTimeoutForTests(0);
        if (m_other) sqlite3_close(m_other);
        if (m_lockFd >= 0) ::close(m_lockFd);
        DataTestFixture::TearDown();
    }
    std::string File(const std::string& folder) const { return folder + "/prefs.sqlite3"; }

    // A store on disk that holds a player's progress.
    void SaveProgress(const std::string& folder, int32_t coins, int64_t best) {
        ASSERT_TRUE(PlayerPrefs::Open(folder));
        DataLoader::Load();
        DataManager::data().coin(coins);
        DataManager::data().bestScore(best);
        ASSERT_TRUE(DataLoader::Save());
        Restart(std::nullopt);
    }
    // A fresh process: statics gone, the store opened again (or not at all).
    void Restart(const std::optional<std::string>& folder) {
        PlayerPrefs::Close();
        ResetStatics();
        if (folder) PlayerPrefs::Open(*folder);
    }
    // What another program reads from the file itself.
    int64_t StoredCoins(const std::string& folder) {
        int64_t v = -1;
        // A read-only folder needs the immutable form: SQLite cannot add its -shm file there.
        for (const char* query : {"mode=ro", "immutable=1"}) {
            sqlite3* db = nullptr;
            std::string uri = "file:" + File(folder) + "?" + query;
            if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                nullptr) == SQLITE_OK) {
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'ORRIVALE_COIN'", -1, &s,
                                   nullptr);
                if (s && sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
                sqlite3_finalize(s);
            }
            sqlite3_close(db);
            if (v >= 0) break;
        }
        return v;
    }
    size_t FilesMovedAside(const std::string& folder) {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
        return n;
    }
    // Another program with the store open; `exclusive` keeps even readers out.
    void HoldWriteLock(const std::string& folder, bool exclusive) {
        ASSERT_EQ(sqlite3_open(File(folder).c_str(), &m_other), SQLITE_OK);
        if (exclusive) sqlite3_exec(m_other, "PRAGMA locking_mode=EXCLUSIVE", 0, 0, 0);
        ASSERT_EQ(sqlite3_exec(m_other,
                               "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs (key, kind, ival) "
                               "VALUES ('OTHER_PROGRAM', 0, 1)",
                               0, 0, 0),
                  SQLITE_OK);
    }
    void ReleaseWriteLock() {
        sqlite3_exec(m_other, "ROLLBACK", 0, 0, 0);
        sqlite3_close(m_other);
        m_other = nullptr;
    }

    sqlite3* m_other = nullptr;
    int m_lockFd = -1;
};

}  // namespace

TEST_F(StoreFault, WriteLockedStoreIsReadSavedLaterAndNeverMovedAside) {
    std::string folder = StoreFolder();
    SaveProgress(folder, 1234, 5000);
    HoldWriteLock(folder, false);
    Debug::Capture cap;
    Restart(folder);
    DataLoader::Load();
    EXPECT_EQ(DataManager::data().coin(), 1234);
    EXPECT_EQ(DataManager::data().bestScore(), 5000);
    DataManager::data().coin(1300);
    // The writer still holds the store: the save says it failed, the file keeps the last save.
    EXPECT_FALSE(DataLoader::Save());
    EXPECT_FALSE(PlayerPrefs::CanSave());
    EXPECT_EQ(StoredCoins(folder), 1234);
    // Once it lets go, the next save lands.
    ReleaseWriteLock();
    EXPECT_TRUE(DataLoader::Save());
    EXPECT_TRUE(PlayerPrefs::CanSave());
    EXPECT_EQ(StoredCoins(folder), 1300);
    EXPECT_EQ(FilesMovedAside(folder), 0u);
    EXPECT_FALSE(cap.Contains("moved to"));
}

TEST_F(StoreFault, ExclusivelyLockedStoreIsLeftWholeAndSaysSo) {
    std::string folder = StoreFolder();
    SaveProgress(folder, 1234, 5000);
    HoldWriteLock(folder, true);
    Debug::Capture cap;
    Restart(folder);
    EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::State::Locked);
    EXPECT_TRUE(cap.Contains("is locked by another program"));
    DataLoader::Load();
    DataManager::data().coin(7);
    EXPECT_FALSE(DataLoader::Save());
    ReleaseWriteLock();
    // Nothing of the file could be read, so this run's fresh start must never overwrite it.
    EXPECT_FALSE(DataLoader::Save());
    Restart(folder);
    DataLoader::Load();
    EXPECT_EQ(DataManager::data().coin(), 1234);
    EXPECT_EQ(DataManager::data().bestScore(), 5000);
    EXPECT_EQ(FilesMovedAside(folder), 0u);
}

TEST_F(StoreFault, SecondCopyOfTheGamePlaysOnACopyAndNeverWrites) {
    std::string folder = StoreFolder();
    SaveProgress(folder, 900, 10);
    // The first copy is running: it holds the lock beside the store.
    ASSERT_TRUE(PlayerPrefs::Open(folder));
    DataLoader::Load();
    int fd = ::open((File(folder) + ".lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the running copy holds the lock";
    ::close(fd);
    PlayerPrefs::Close();
    ResetStatics();

    // Stand in for the first copy and start a second one.
    m_lockFd = ::open((File(folder) + ".lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(m_lockFd, LOCK_EX | LOCK_NB), 0);
    Debug::Capture cap;
    EXPECT_FALSE(PlayerPrefs::Open(folder));
    EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::State::OtherCopy);
    EXPECT_TRUE(cap.Contains("another copy of the game"));
    DataLoader::Load();
    EXPECT_EQ(DataManager::data().coin(), 900);  // it shows the player's progress
    DataManager::data().coin(0);
    EXPECT_FALSE(DataLoader::Save());
    EXPECT_EQ(StoredCoins(folder), 900);
    EXPECT_EQ(FilesMovedAside(folder), 0u);
}

TEST_F(StoreFault, ReadOnlyFolderKeepsTheStoreAndTellsTheTruth) {
    fs::path mnt = m_dir / "ro";
    ScratchMount mount(mnt, "4m");
    if (!mount.ok()) GTEST_SKIP() << "needs root to mount a small tmpfs read-only";
    std::string folder = (mnt / "data").string();
    SaveProgress(folder, 4321, 77);
    ASSERT_TRUE(mount.MakeReadOnly());
    Debug::Capture cap;
    EXPECT_FALSE(PlayerPrefs::Open(folder));
    EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::State::Unwritable);
    EXPECT_TRUE(cap.Contains("cannot write the store"));
    EXPECT_FALSE(cap.Contains("moved to"));
    DataLoader::Load();
    EXPECT_EQ(DataManager::data().coin(), 4321);
    EXPECT_FALSE(DataLoader::Save());
    EXPECT_EQ(StoredCoins(folder), 4321);
    EXPECT_EQ(FilesMovedAside(folder), 0u);
}

TEST_F(StoreFault, FullDiskKeepsTheLastSaveAndTheOldFiles) {
    fs::path mnt = m_dir / "full";
    ScratchMount mount(mnt, "1m");
    if (!mount.ok()) GTEST_SKIP() << "needs root to mount a small tmpfs to fill";
    std::string folder = (mnt / "data").string();
    SaveProgress(folder, 2500, 99);
    ASSERT_TRUE(Util::FileInOut::WriteFile(folder + "/", "note.txt", "the old text"));
    mount.Fill();

    Debug::Capture cap;
    PlayerPrefs::Open(folder);
    DataLoader::Load();
    EXPECT_EQ(DataManager::data().coin(), 2500);
    // A save too large for the space left fails and says so; the store keeps the last one.
    DataManager::data().coin(2600);
    DataManager::ingame().score = 1;
    PlayerPrefs::SetString("ORRIVALE_TEST_BULK", std::string(512 * 1024, 'b'));
    EXPECT_FALSE(DataLoader::Save());
    EXPECT_FALSE(PlayerPrefs::CanSave());
    EXPECT_EQ(FilesMovedAside(folder), 0u);
    // A text file replaced on a full disk keeps its old text.
    EXPECT_FALSE(Util::FileInOut::WriteFile(folder + "/", "note.txt", std::string(64 * 1024, 'n')));
    EXPECT_EQ(*Util::FileInOut::ReadFile(folder + "/", "note.txt"), "the old text");
    // So does a record written over the start of a file: the failure is reported.
    std::vector<uint8_t> big(64 * 1024, 7);
    EXPECT_FALSE(Util::Serialization::WriteOver(folder + "/note.txt", big));
    EXPECT_EQ(*Util::FileInOut::ReadFile(folder + "/", "note.txt"), "the old text");
    PlayerPrefs::Close();
    EXPECT_EQ(StoredCoins(folder), 2500);
}

TEST_F(StoreFault, DataFolderThatIsAFileMovesNothing) {
    fs::create_directories(m_dir);
    std::string folder = (m_dir / "plain-file").string();
    std::ofstream(folder) << "not a folder";
    Debug::Capture cap;
    EXPECT_FALSE(PlayerPrefs::Open(folder));
    EXPECT_TRUE(cap.Contains("is not a usable folder"));
    EXPECT_FALSE(cap.Contains("moved to"));
    EXPECT_FALSE(PlayerPrefs::CanSave());
    std::ifstream in(folder);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "not a folder");
}

TEST_F(StoreFault, OnlyABrokenFileIsMovedAside) {
    std::string folder = StoreFolder();
    fs::create_directories(folder);
    std::ofstream(File(folder), std::ios::binary) << std::string(8192, '\x5a');
    Debug::Capture cap;
    EXPECT_TRUE(PlayerPrefs::Open(folder));
    EXPECT_EQ(FilesMovedAside(folder), 1u);
    EXPECT_EQ(cap.Count("moved to"), 1u);
    EXPECT_TRUE(PlayerPrefs::CanSave());
}
