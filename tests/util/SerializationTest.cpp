/*
 * Covers the path of a record from fields to bytes, to base64 text, to a file, and back. A
 * specialised Serializer teaches the library the Sample type, whose bytes follow a version byte
 * and a type tag. Many tests take one valid record, damage it in a single place and expect the
 * reader to return nothing instead of a partly filled record. The file tests point the library's
 * global data path at a temporary folder and put it back afterwards.
 */
#include "util/Serialization.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A small record with every field kind and a bounded array.
struct Sample {
    // Encoded in this order as 4, 8, 4 and 1 bytes, then a 4-byte count and 4 bytes per item. The
    // byte offsets used in the tests below depend on it.
    int32_t a = 0;
    int64_t b = 0;
    float c = 0;
    bool d = false;
    std::vector<int32_t> items;
};

}  // namespace

namespace Util {
template <>
struct Serializer<Sample> {
    // Stored as the second byte, so that a record of another type is refused before its fields are
    // read.
    static constexpr uint8_t kTag = 200;
    // Must write the same fields in the same order and widths as Read takes them; the bytes carry
    // no field names that could reveal a mismatch.
    static void Write(BinaryWriter& w, const Sample& s) {
        w.I32(s.a);
        w.I64(s.b);
        w.F32(s.c);
        w.Bool(s.d);
        w.Length(s.items.size());
        for (int32_t i : s.items) w.I32(i);
    }
    static bool Read(BinaryReader& r, Sample& s) {
        uint32_t n = 0;
        // Stops at the first field that fails. The count may be 0 to 16, so a damaged count cannot
        // make the resize below ask for a large block.
        if (!r.I32(s.a) || !r.I64(s.b) || !r.F32(s.c) || !r.Bool(s.d) || !r.Length(n, 0, 16, 4))
            return false;
        s.items.resize(n);
        for (auto& i : s.items)
            if (!r.I32(i)) return false;
        return true;
    }
};
}  // namespace Util

using Util::Serialization;

TEST(Base64, EncodesStandardAlphabetWithPadding) {
    auto enc = [](std::string s) {
        // The size is passed along, so zero bytes inside the text would be encoded too.
        return Serialization::ToBase64(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    };
    EXPECT_EQ(enc(""), "");
    EXPECT_EQ(enc("f"), "Zg==");
    EXPECT_EQ(enc("fo"), "Zm8=");
    EXPECT_EQ(enc("foo"), "Zm9v");
    EXPECT_EQ(enc("foobar"), "Zm9vYmFy");
    // The bits of FB FF split into 62, 63 and 60, which reach the two last symbols of the
    // alphabet, + and /.
    EXPECT_EQ(enc("\xfb\xff"), "+/8=");
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    // 37 leaves 1 when divided by 3, so successive lengths 0, 37 and 74 go through every padding
    // case: none, two signs and one sign.
    for (size_t len = 0; len <= all.size(); len += 37) {
        std::span<const uint8_t> part(all.data(), len);
        auto back = Serialization::FromBase64(Serialization::ToBase64(part));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, std::vector<uint8_t>(part.begin(), part.end()));
    }
}

TEST(Base64, RefusesNonCanonicalText) {
    // Besides missing, misplaced or surplus padding and foreign characters, two entries have
    // correct padding but leftover bits that are not zero: Zh== and Zm9=. Accepting them would
    // give several texts for the same bytes.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9",
                            "Zh==", "Zm9=", "====", "Zm9v*A==", "=Zm9"}) {
        EXPECT_FALSE(Serialization::FromBase64(bad)) << bad;
    }
}

TEST(Serialization, RoundTripsEveryFieldKind) {
    // The values are picked to expose narrow or unsigned handling: negative numbers, and 2 to the
    // 40th, which does not fit in 32 bits. 2.5 is exact in binary, so it can be compared with ==.
    Sample s{-7, int64_t(1) << 40, 2.5f, true, {1, -2, 3}};
    std::string text = Serialization::GetSerializeToString(s);
    auto back = Serialization::GetDeserialize<Sample>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->a, -7);
    EXPECT_EQ(back->b, int64_t(1) << 40);
    EXPECT_EQ(back->c, 2.5f);
    EXPECT_TRUE(back->d);
    EXPECT_EQ(back->items, (std::vector<int32_t>{1, -2, 3}));
}

TEST(Serialization, WritesFixedWidthLittleEndianAfterVersionAndTag) {
    Sample s{0x01020304, 0, 0, false, {}};
    auto bytes = Serialization::GetSerialize(s);
    // Version and tag, then a, b, c, d and the item count: 23 bytes with no padding between
    // fields.
    ASSERT_EQ(bytes.size(), 2u + 4 + 8 + 4 + 1 + 4);
    EXPECT_EQ(bytes[0], Serialization::kFormatVersion);
    EXPECT_EQ(bytes[1], 200);
    // The lowest byte of a comes first at offset 2, and the highest, 0x01, ends the field at
    // offset 5.
    EXPECT_EQ(bytes[2], 0x04);
    EXPECT_EQ(bytes[5], 0x01);
}

namespace {
std::string Encode(std::vector<uint8_t> b) {
    return Serialization::ToBase64(b);
}

// Offsets in this record: a at 2, b at 6, c at 14, d at 18, the count at 19 and two items from 23,
// 31 bytes in all.
std::vector<uint8_t> ValidBytes() {
    return Serialization::GetSerialize(Sample{1, 2, 3.0f, true, {4, 5}});
}
}  // namespace

struct MalformedCase {
    const char* name;
    std::string text;
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class SerializationMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(SerializationMalformed, YieldsNothing) {
    EXPECT_FALSE(Serialization::GetDeserialize<Sample>(GetParam().text)) << GetParam().name;
}

// The lambdas are called on the spot, so each case holds finished text. Those that start from
// ValidBytes are sound base64, which means the refusal must come from the record reader.
INSTANTIATE_TEST_SUITE_P(Inputs, SerializationMalformed,
                         testing::Values(MalformedCase{"empty", ""},
                                         MalformedCase{"not base64", "@@@@"},
                                         MalformedCase{"three bytes", "AQID"},
                                         MalformedCase{"wrong version",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           b[0] = Serialization::kFormatVersion + 1;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"wrong type",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           b[1] = 201;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"bool not 0 or 1",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           // Offset 18 is the bool; any value but 0 and 1 is
                                                           // refused, so each record has just one encoding.
                                                           b[2 + 4 + 8 + 4] = 2;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"NaN float",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           // Fills the float at offset 14 with 00 00 C0 7F,
                                                           // which read from the low byte up is 0x7FC00000, a
                                                           // NaN.
                                                           b[2 + 12] = 0;
                                                           b[2 + 13] = 0;
                                                           b[2 + 14] = 0xC0;
                                                           b[2 + 15] = 0x7F;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"length beyond bound",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           // Sets the low byte of the count to 17, one more
                                                           // than Read allows.
                                                           b[2 + 17] = 17;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"length beyond the bytes",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           // A count of 3 is within the bound but needs 12
                                                           // bytes, and only the 8 of two items follow.
                                                           b[2 + 17] = 3;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"huge length",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           // Makes the count 0xFFFFFFFF, which would overflow a
                                                           // 32-bit product of count and item size.
                                                           for (int i = 0; i < 4; ++i)
                                                               b[2 + 17 + i] = 0xFF;
                                                           return Encode(b);
                                                       }()},
                                         MalformedCase{"surplus byte",
                                                       [] {
                                                           auto b = ValidBytes();
                                                           // Every field still reads well here; only the check
                                                           // that nothing is left over can refuse it.
                                                           b.push_back(0);
                                                           return Encode(b);
                                                       }()}),
                         [](const testing::TestParamInfo<MalformedCase>& p) {
                             std::string n = p.param.name;
                             // Test names may hold only letters, digits and underscores, so "not
                             // base64" becomes "not_base64". The cast matters because isalnum is
                             // undefined for negative char values.
                             for (auto& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Serialization, EveryTruncationYieldsNothing) {
    auto b = ValidBytes();
    // Stops before the full size, since the whole record is valid. Each prefix is encoded afresh,
    // so it is well-formed base64 and only the record is cut short.
    for (size_t len = 0; len < b.size(); ++len) {
        std::vector<uint8_t> part(b.begin(), b.begin() + static_cast<long>(len));
        EXPECT_FALSE(Serialization::GetDeserialize<Sample>(Encode(part))) << len;
    }
}

TEST(Serialization, OverlongTextIsNotDecoded) {
    // One base64 group of four above the limit, made of a letter the alphabet does have.
    std::string text(Serialization::kMaxTextLength + 4, 'A');
    EXPECT_FALSE(Serialization::GetDeserialize<Sample>(text));
}

class SerializationFiles : public testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("orrivale-ser-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left. The folder is not created here, so writing has
        // to create it.
        std::filesystem::remove_all(m_dir);
        // The data path is shared by the whole process; TearDown needs the old value to restore
        // it.
        m_old = Serialization::persistentDataPath();
        Serialization::SetPersistentDataPath(m_dir.string());
    }
    void TearDown() override {
        Serialization::SetPersistentDataPath(m_old);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    std::string m_old;
};

TEST_F(SerializationFiles, WirteDataThenReadDataUnderDataFolder) {
    ASSERT_TRUE(Serialization::WirteData("slot", Sample{9, 8, 7.0f, false, {6}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "data" / "slot.data"));
    auto back = Serialization::ReadData<Sample>("slot");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->a, 9);
    EXPECT_EQ(back->items, std::vector<int32_t>{6});
}

TEST_F(SerializationFiles, ReadDataOfMissingFileCreatesItAndYieldsNothing) {
    EXPECT_FALSE(Serialization::ReadData<Sample>("none"));
    // A failed read still leaves a file behind, so its existence does not show that data was ever
    // saved.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "data" / "none.data"));
}

TEST_F(SerializationFiles, ShorterRecordOverALongerOneReadsBackAndIgnoresTheTail) {
    // Six items make a record 24 bytes longer than the empty one that is written over it.
    ASSERT_TRUE(Serialization::WirteData("r", Sample{1, 1, 1.0f, true, {1, 2, 3, 4, 5, 6}}));
    auto longSize = std::filesystem::file_size(m_dir / "data" / "r.data");
    ASSERT_TRUE(Serialization::WirteData("r", Sample{2, 2, 2.0f, false, {}}));
    // The file is not cut to the new size, so the end of the old record is still there after the
    // new one.
    EXPECT_EQ(std::filesystem::file_size(m_dir / "data" / "r.data"), longSize);
    // Plain decoding refuses surplus bytes, so reading a file has to find the end of the record by
    // itself.
    auto back = Serialization::ReadData<Sample>("r");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->a, 2);
    EXPECT_TRUE(back->items.empty());
}
