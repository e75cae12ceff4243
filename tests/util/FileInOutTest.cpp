/*
 * Exercises two file helpers, Util::FileInOut and the global ::FileInOut, whose text calls also
 * take a flag for encryption. Each fixture test works in its own temporary folder, writes through
 * the helpers and checks the result either through them or directly on disk. Text writes replace a
 * file, while binary writes go over its start and keep the rest. Rec and its Serializer supply the
 * type for the binary calls.
 */
#include "util/FileInOut.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "data/FileInOut.h"
#include "util/TextCrypt.h"

namespace fs = std::filesystem;

namespace {

struct Rec {
    int32_t v = 0;
    std::vector<int32_t> list;
};

class FileInOutTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. The folder is only removed here, not
        // created, so tests can see whether a helper creates it.
        m_root = fs::temp_directory_path() /
                 ("orrivale-fio-" + std::to_string(::getpid()) + "-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        // The trailing slash lets tests append names and pass the result as a directory.
        m_base = m_root.string() + "/";
    }
    void TearDown() override {
        fs::remove_all(m_root);
        // The encryption settings are process-wide and would otherwise reach the next test.
        TextCrypt::ResetForTests();
    }
    std::string Slurp(const fs::path& p) {
        // Reads raw bytes without going through the helpers. A file that cannot be opened gives an
        // empty string.
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    fs::path m_root;
    std::string m_base;
};

}  // namespace

namespace Util {
template <>
struct Serializer<Rec> {
    static constexpr uint8_t kTag = 201;
    static void Write(BinaryWriter& w, const Rec& r) {
        w.I32(r.v);
        w.Length(r.list.size());
        for (auto i : r.list) w.I32(i);
    }
    // Reads in the order Write stores: v, the count, then the elements. A failed count returns
    // before the resize, but out may already hold a new v, so a caller must not use it after
    // false.
    static bool Read(BinaryReader& r, Rec& out) {
        uint32_t n = 0;
        if (!r.I32(out.v) || !r.Length(n, 0, 100, 4)) return false;
        out.list.resize(n);
        for (auto& i : out.list)
            if (!r.I32(i)) return false;
        return true;
    }
};
}  // namespace Util

TEST(FileInOutSplit, SplitsAtBothSeparators) {
    auto p = Util::FileInOut::Split("a\\b/c.txt");
    // The directory part keeps its final slash and has backslashes turned into slashes, so dir +
    // file is a usable path. Without a separator dir is empty.
    EXPECT_EQ(p.dir, "a/b/");
    EXPECT_EQ(p.file, "c.txt");
    auto q = Util::FileInOut::Split("plain.txt");
    EXPECT_EQ(q.dir, "");
    EXPECT_EQ(q.file, "plain.txt");
    auto r = Util::FileInOut::Split("/abs/x");
    EXPECT_EQ(r.dir, "/abs/");
    EXPECT_EQ(r.file, "x");
}

TEST_F(FileInOutTest, ReadOfMissingFileCreatesItEmpty) {
    // Reading is not free of side effects: it creates the missing folders and an empty file, and
    // still returns a value.
    auto text = Util::FileInOut::ReadFile(m_base + "x/y/missing.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "");
    EXPECT_TRUE(fs::is_regular_file(m_root / "x" / "y" / "missing.txt"));
}

TEST_F(FileInOutTest, WriteCreatesDirectoriesAndReplacesTheWholeFile) {
    ASSERT_TRUE(::FileInOut::WriteFile(m_base + "x/y/z.txt", "a long first text", false));
    EXPECT_TRUE(fs::is_directory(m_root / "x" / "y"));
    // Shorter than the first text, so leftover characters would show if the file were not cut.
    ASSERT_TRUE(::FileInOut::WriteFile(m_base + "x/y/z.txt", "short", false));
    EXPECT_EQ(Slurp(m_root / "x" / "y" / "z.txt"), "short");
    EXPECT_EQ(::FileInOut::ReadFile(m_base + "x/y/", "z.txt", false).value_or(""), "short");
}

TEST_F(FileInOutTest, ByteOrderMarksAreHonoured) {
    // SetUp leaves the folder absent, and ofstream does not create directories.
    fs::create_directories(m_root);
    std::ofstream(m_root / "u8.txt", std::ios::binary) << "\xEF\xBB\xBFhi";
    // The length of 6 keeps the zero bytes of the UTF-16 text; without it the string would end
    // after "h". Both files must read back as plain "hi", with the mark removed.
    std::ofstream(m_root / "u16.txt", std::ios::binary) << std::string("\xFF\xFEh\0i\0", 6);
    EXPECT_EQ(Util::FileInOut::ReadFile(m_base + "u8.txt").value_or(""), "hi");
    EXPECT_EQ(Util::FileInOut::ReadFile(m_base + "u16.txt").value_or(""), "hi");
}

TEST_F(FileInOutTest, EncryptedTextRoundTripsAndIsNotPlainOnDisk) {
    // Must come before the first encrypted call. The star in the text takes several bytes in
    // UTF-8, so the round trip covers more than ASCII.
    TextCrypt::Configure("vrix", 1437256283);
    ASSERT_TRUE(::FileInOut::WriteFile(m_base + "s.txt", "coins: 500 ★", true));
    std::string disk = Slurp(m_root / "s.txt");
    EXPECT_EQ(disk.find("coins"), std::string::npos);
    EXPECT_EQ(::FileInOut::ReadFile(m_base + "s.txt", true).value_or(""), "coins: 500 ★");
    // A plain file read as encrypted fails instead of answering garbage.
    ASSERT_TRUE(::FileInOut::WriteFile(m_base + "p.txt", "plain", false));
    EXPECT_FALSE(::FileInOut::ReadFile(m_base + "p.txt", true));
}

TEST_F(FileInOutTest, CheckAndRemove) {
    // With false the call only asks; with true, below, it creates the folder.
    EXPECT_FALSE(Util::FileInOut::CheckDirectoryEnable(m_base + "d/", false));
    EXPECT_FALSE(Util::FileInOut::CheckFileEnable(m_base + "d/", "f"));
    EXPECT_TRUE(Util::FileInOut::CheckDirectoryEnable(m_base + "d/", true));
    ASSERT_TRUE(Util::FileInOut::WriteFile(m_base + "d/", "f", "1"));
    EXPECT_TRUE(Util::FileInOut::CheckFileEnable(m_base + "d/", "f"));
    Util::FileInOut::RemoveFile(m_base + "d/f");
    EXPECT_FALSE(Util::FileInOut::CheckFileEnable(m_base + "d/", "f"));
    Util::FileInOut::RemoveFile(m_base + "e/", "none");  // creates e/, deletes nothing
    EXPECT_TRUE(fs::is_directory(m_root / "e"));
    ASSERT_TRUE(Util::FileInOut::WriteFile(m_base + "d/sub/g", "2"));
    // Takes the folder itself and its subfolders too, not just the files directly inside.
    Util::FileInOut::RemoveFileInDir(m_base + "d/");
    EXPECT_FALSE(fs::exists(m_root / "d"));
}

TEST_F(FileInOutTest, BinaryWritesOverTheStartAndReadsIgnoreTheOldTail) {
    // The one-part form creates the folder b, which the two-part write below then relies on.
    ASSERT_TRUE(Util::FileInOut::WriteBinary(m_base + "b/r.bin", Rec{1, {1, 2, 3, 4, 5}}));
    auto longSize = fs::file_size(m_root / "b" / "r.bin");
    ASSERT_TRUE(Util::FileInOut::WriteBinary(m_base + "b/", "r.bin", Rec{2, {9}}));
    // The second record has four elements fewer, yet the size stays: old bytes remain behind it.
    // Reading works because the stored count of 1 ends the list before them.
    EXPECT_EQ(fs::file_size(m_root / "b" / "r.bin"), longSize);
    Rec back = Util::FileInOut::ReadBInary<Rec>(m_base + "b/r.bin");
    EXPECT_EQ(back.v, 2);
    EXPECT_EQ(back.list, std::vector<int32_t>{9});
}

TEST_F(FileInOutTest, BinaryReadOfMissingOrGarbageFileIsEmpty) {
    // A failed read returns a default Rec instead of an error, so a caller cannot tell it from a
    // stored record of zeros.
    Rec missing = Util::FileInOut::ReadBInary<Rec>(m_base + "nope/r.bin");
    EXPECT_EQ(missing.v, 0);
    ASSERT_TRUE(Util::FileInOut::WriteFile(m_base + "g.bin", "garbage bytes"));
    Rec garbage = ::FileInOut::ReadBInary<Rec>(m_base + "g.bin");
    EXPECT_EQ(garbage.v, 0);
    EXPECT_TRUE(garbage.list.empty());
    // The two-part form does not make the directory.
    EXPECT_FALSE(Util::FileInOut::WriteBinary(m_base + "absent/", "r.bin", Rec{3, {}}));
}
