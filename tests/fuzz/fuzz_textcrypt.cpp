// Text encryption: decrypting any text never fails badly, and any valid UTF-8 text encrypts
// and decrypts back to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "util/TextCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    static bool configured = [] {
        TextCrypt::Configure("fuzz-pass-phrase", 20240601);
        return true;
    }();
    (void)configured;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)TextCrypt::AESDecrypt256(text);
    // Only text that survives the UTF-16 trip is expected back unchanged.
    auto utf16 = TextCrypt::Utf8ToUtf16LE(text);
    auto utf8 = TextCrypt::Utf16LEToUtf8(utf16);
    if (!utf8 || *utf8 != text) return 0;
    auto cipher = TextCrypt::AESEncrypt256(text);
    FUZZ_CHECK(cipher);
    auto plain = TextCrypt::AESDecrypt256(*cipher);
    FUZZ_CHECK(plain && *plain == text);
    return 0;
}
