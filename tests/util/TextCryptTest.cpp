/*
 * Compares the text encryption with values computed by other tools, then checks round trips,
 * damaged input and configuration. Text goes from UTF-8 to UTF-16LE, is encrypted under a key and
 * IV derived from the pass phrase and salt, and comes out as base64. Phrase and salt are shared
 * static state, set by Configure or read from a config file, so the fixture resets them around
 * each test.
 */
#include "util/TextCrypt.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

// Two lowercase digits per byte, high half first, to match the expected strings: 0x4B gives "4b".
std::string Hex(const std::vector<uint8_t>& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t v : b) {
        s += d[v >> 4];
        s += d[v & 15];
    }
    return s;
}

class TextCryptTest : public testing::Test {
  protected:
    void SetUp() override { TextCrypt::ResetForTests(); }
    void TearDown() override { TextCrypt::ResetForTests(); }
};

}  // namespace

// Expected values computed independently: Python's hashlib for the key stream and the openssl
// command (aes-256-cbc -K -iv) over the UTF-16LE bytes for the cipher text.
TEST_F(TextCryptTest, KeyStreamMatchesHandComputedPbkdf1Extension) {
    // Two iterations: block 0 = H(H(P||S)), block 1 = H("1" || H(P||S)).
    auto two = TextCrypt::DeriveBytes("vrix", "1437256283", 2, 40);
    // Each hash block is 20 bytes, so 40 bytes show the first block and one extension block.
    EXPECT_EQ(Hex(two),
              "d74af75b6c094263f58e7669b9ba82d7d887829c"
              "4bfaaacde9f5ced08a1ad50faecaaed0dcea59b6");
    // 48 bytes are 32 for the key and 16 for the IV. Both come from one stream, so the IV starts
    // inside the second block and ends in the third.
    auto stream = TextCrypt::DeriveBytes("vrix", "1437256283", TextCrypt::kIterations, 48);
    EXPECT_EQ(Hex({stream.begin(), stream.begin() + 32}),
              "72f45ba048517d6cd2913aac78b93724612d4443a17ad13386b2c6eb7f53e525");
    EXPECT_EQ(Hex({stream.begin() + 32, stream.end()}), "90a00733de012cdd57c8a20710270d0a");
}

TEST_F(TextCryptTest, KnownVectors) {
    TextCrypt::Configure("vrix", 1437256283);
    // Eight characters are 16 bytes in UTF-16, a full AES block, so padding adds another: 32
    // bytes, or 44 base64 characters.
    EXPECT_EQ(TextCrypt::AESEncrypt256("Orrivale").value_or(""),
              "I5ThWFAKjqO2PEYTjCdJ5XD8JcMYMr9awFDmxnUu4EA=");
    EXPECT_EQ(TextCrypt::AESEncrypt256("별자리 ★ Étoile").value_or(""),
              "iUOYGkXetLXRpVV9OJw5nc477d2xr7CZDtAg/veBnaY=");
    EXPECT_EQ(TextCrypt::AESDecrypt256("iUOYGkXetLXRpVV9OJw5nc477d2xr7CZDtAg/veBnaY=").value_or(""),
              "별자리 ★ Étoile");
}

TEST_F(TextCryptTest, RoundTripsAnyText) {
    TextCrypt::Configure("another phrase", 42);
    // Sixteen characters fill two blocks exactly, fifteen leave two bytes to pad. The last string
    // needs its explicit length, or it would end at the embedded zero.
    for (std::string s :
         {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'),
          std::string("日本語テキスト"), std::string("emoji 🌟✨"), std::string("مرحبا"),
          std::string("line\nbreak\0nul", 15)}) {
        auto enc = TextCrypt::AESEncrypt256(s);
        ASSERT_TRUE(enc);
        // The fallback is not empty, so a failed decryption cannot pass for the empty string.
        EXPECT_EQ(TextCrypt::AESDecrypt256(*enc).value_or("<failed>"), s);
    }
}

TEST_F(TextCryptTest, ReadsPassPhraseAndSaltFromTheShippedConfig) {
    ASSERT_TRUE(TextCrypt::LoadConfig());
    EXPECT_EQ(TextCrypt::AESEncrypt256("Orrivale").value_or(""),
              "I5ThWFAKjqO2PEYTjCdJ5XD8JcMYMr9awFDmxnUu4EA=");
}

TEST_F(TextCryptTest, WrongKeyOrDamagedTextDecryptsToNothing) {
    TextCrypt::Configure("vrix", 1437256283);
    std::string enc = *TextCrypt::AESEncrypt256("secret text");
    TextCrypt::Configure("vrix", 1437256284);
    // A wrong key can by chance yield valid padding and thus some garbage text, so the check only
    // rules out getting the original back.
    EXPECT_FALSE(TextCrypt::AESDecrypt256(enc).has_value() &&
                 TextCrypt::AESDecrypt256(enc).value() == "secret text");
    TextCrypt::Configure("vrix", 1437256283);
    for (const char* bad : {"", "not base64!", "AAAA", "I5ThWFAKjqO2PEYTjCdJ5X=="})
        EXPECT_FALSE(TextCrypt::AESDecrypt256(bad)) << bad;
}

TEST_F(TextCryptTest, MissingOrBadConfigRefusesToEncrypt) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("orrivale-crypt-" + std::to_string(::getpid()));
    fs::create_directories(root / "Config");
    std::string oldRoot = Resources::root();
    Resources::SetRoot(root.string());
    Debug::Capture cap;
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when LoadConfig reads it. The negative salt makes it invalid.
        std::ofstream(root / "Config" / "crypt.json") << R"({"password": "vrix", "salt": -3})";
        EXPECT_FALSE(TextCrypt::LoadConfig());
        EXPECT_FALSE(TextCrypt::AESEncrypt256("x"));
    }
    fs::remove(root / "Config" / "crypt.json");
    // Forgets the failed load, so the next call meets the missing file instead.
    TextCrypt::ResetForTests();
    EXPECT_FALSE(TextCrypt::AESEncrypt256("x"));
    Resources::SetRoot(oldRoot);
    fs::remove_all(root);
}

TEST(Utf16, InvalidUtf8BecomesReplacementCharacter) {
    // C0 AF is an overlong form and ED A0 80 an encoded surrogate. Each bad byte is replaced
    // separately, giving two marks and then three. The literal is split so that b is not read as
    // part of the hex escape.
    std::string out =
        *TextCrypt::Utf16LEToUtf8(TextCrypt::Utf8ToUtf16LE("a\xC0\xAF"
                                                           "b\xED\xA0\x80"));
    EXPECT_EQ(out,
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FALSE(TextCrypt::Utf16LEToUtf8("abc"));  // odd length
}
