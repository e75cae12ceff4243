#pragma once
// Text encryption for files: AES-256-CBC with PKCS #7 padding over the UTF-16LE bytes of the
// text, written as Base64. Key and IV come from one key stream derived from the configured
// pass phrase and salt (see DeriveBytes). Failures answer nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TextCrypt {
  public:
    static constexpr int kIterations = 100;

    static std::optional<std::string> AESEncrypt256(std::string_view InputText);
    static std::optional<std::string> AESDecrypt256(std::string_view InputText);

    // The pass phrase and salt from the JSON resource {"password": ..., "salt": <int>};
    // read on first use when not configured otherwise.
    static bool LoadConfig(std::string_view resource = "Config/crypt");
    static void Configure(std::string password, int32_t salt);
    static void ResetForTests();

    // The key stream: PBKDF1 over SHA-1 (T1 = H(password || salt), Tn = H(Tn-1)), extended
    // past one digest by counter-prefixed blocks: block 0 = H(T(c-1)), block k = H(decimal(k)
    // || T(c-1)). Key = first 32 bytes, IV = next 16.
    static std::vector<uint8_t> DeriveBytes(std::string_view password, std::string_view salt,
                                            int iterations, size_t count);

    static std::string Utf8ToUtf16LE(std::string_view utf8);
    static std::optional<std::string> Utf16LEToUtf8(std::string_view bytes);
};
