/*
 * Turns text into encrypted Base64 and back with one configured password and salt. Encryption
 * converts UTF-8 to UTF-16LE bytes, runs the cipher and encodes the result; decryption takes the
 * steps in reverse. Both get key and IV through KeyAndIv, which reads the shared static Config and
 * has it loaded on first use. The key stream depends on password, salt and iteration count alone,
 * so reading a text back needs the settings it was written with.
 */
#include "util/TextCrypt.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "util/Json.h"
#include "util/Serialization.h"

namespace {
// loaded records that a source was tried, valid that it gave usable values. Keeping them apart
// stops a failed load from being repeated at every call.
struct Config {
    bool loaded = false;
    bool valid = false;
    std::string password;
    int32_t salt = 0;
};
Config& Cfg() {
    static Config c;
    return c;
}

bool EnsureConfig() {
    if (!Cfg().loaded) TextCrypt::LoadConfig();
    return Cfg().valid;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Splits 48 derived bytes into a 32-byte key and a 16-byte IV. The salt goes in as decimal text,
// so 42 is hashed as the characters 4 and 2. On false neither array has been written.
bool KeyAndIv(uint8_t key[32], uint8_t iv[16]) {
    if (!EnsureConfig()) {
        Debug::LogError("TextCrypt: no pass phrase configured");
        return false;
    }
    auto stream = TextCrypt::DeriveBytes(Cfg().password, std::to_string(Cfg().salt),
                                         TextCrypt::kIterations, 48);
    std::copy(stream.begin(), stream.begin() + 32, key);
    std::copy(stream.begin() + 32, stream.end(), iv);
    return true;
}

// The range of the code point picks the length: U+20AC lies below 0x10000 and gives E2 82 AC.
// Surrogates are not filtered here; Utf16LEToUtf8 replaces them first.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first, so 0x20AC is stored as AC 20. The unit must fit 16 bits.
void AppendUnit(std::string& out, uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}
}  // namespace

bool TextCrypt::LoadConfig(std::string_view resource) {
    Config& c = Cfg();
    // Set before the first check, so that EnsureConfig does not read a missing or malformed
    // resource again; a direct call still retries.
    c.loaded = true;
    c.valid = false;
    auto text = Resources::LoadText(resource);
    if (!text) return false;
    nlohmann::json j = Util::JsonFull::DeserializeObject(*text);
    if (!j.is_object() || !j.contains("password") || !j["password"].is_string() ||
        !j.contains("salt") || !j["salt"].is_number_integer()) {
        Debug::LogError(
            fmt::format("TextCrypt: {} lacks a password text and a salt number", resource));
        return false;
    }
    int64_t salt = j["salt"].get<int64_t>();
    // Compared as 64 bits, so a number too large for int32_t is caught before the cast below.
    if (salt <= 0 || salt > INT32_MAX) {
        Debug::LogError(
            fmt::format("TextCrypt: {} salt must be a positive 32-bit number", resource));
        return false;
    }
    c.password = j["password"].get<std::string>();
    c.salt = static_cast<int32_t>(salt);
    c.valid = true;
    return true;
}

void TextCrypt::Configure(std::string password, int32_t salt) {
    Config& c = Cfg();
    c.loaded = true;
    c.password = std::move(password);
    c.salt = salt;
    // A salt of zero or less leaves the configuration unusable, and because loaded is set the
    // resource is not read as a fallback.
    c.valid = salt > 0;
}

void TextCrypt::ResetForTests() {
    Cfg() = Config{};
}

std::vector<uint8_t> TextCrypt::DeriveBytes(std::string_view password, std::string_view salt,
                                            int iterations, size_t count) {
    uint8_t base[SHA_DIGEST_LENGTH];
    std::string first(password);
    first.append(salt);
    SHA1(reinterpret_cast<const uint8_t*>(first.data()), first.size(), base);
    // With 100 iterations this adds 98 hashes to the first, leaving T99 in base; block 0 below is
    // the hundredth.
    for (int i = 1; i < iterations - 1; ++i) SHA1(base, sizeof base, base);

    std::vector<uint8_t> out;
    out.reserve(count + SHA_DIGEST_LENGTH);
    // For 48 bytes three 20-byte digests are made, 60 bytes in all, and the resize drops the last
    // 12.
    for (int block = 0; out.size() < count; ++block) {
        std::string input = block == 0 ? std::string() : std::to_string(block);
        input.append(reinterpret_cast<const char*>(base), sizeof base);
        uint8_t digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
        out.insert(out.end(), digest, digest + sizeof digest);
    }
    out.resize(count);
    return out;
}

std::string TextCrypt::Utf8ToUtf16LE(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    size_t i = 0;
    while (i < s.size()) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        // Defaults for a bad byte: it yields one U+FFFD and decoding resumes at the very next
        // byte. A valid sequence overwrites both values.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            size_t need = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            bool ok = need > 0 && i + need <= s.size();
            uint32_t v = need == 2 ? (c & 0x1F) : need == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t k = 1; ok && k < need; ++k) {
                uint8_t cc = static_cast<uint8_t>(s[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (cc & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF become U+FFFD.
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
                len = need;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits 0x3D give D83D, the lower ten 0x200 give
            // DE00.
            cp -= 0x10000;
            AppendUnit(out, 0xD800 | (cp >> 10));
            AppendUnit(out, 0xDC00 | (cp & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    return out;
}

std::optional<std::string> TextCrypt::Utf16LEToUtf8(std::string_view b) {
    if (b.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(b.size());
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[i])) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b[i + 1])) << 8);
    };
    for (size_t i = 0; i < b.size(); i += 2) {
        uint32_t u = unit(i);
        // A high surrogate at the very end fails the bounds test and becomes U+FFFD below. As the
        // size is even, i + 2 in range means both bytes of the next unit exist.
        if (u >= 0xD800 && u <= 0xDBFF && i + 2 < b.size()) {
            uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

std::optional<std::string> TextCrypt::AESEncrypt256(std::string_view InputText) {
    uint8_t key[32], iv[16];
    if (!KeyAndIv(key, iv)) return std::nullopt;
    std::string plain = Utf8ToUtf16LE(InputText);
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so even empty text produces one 16-byte block.
    std::vector<uint8_t> cipher(plain.size() + 16);
    int n = 0, tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), cipher.data(), &n,
                          reinterpret_cast<const uint8_t*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher.data() + n, &tail) != 1)
        return std::nullopt;
    cipher.resize(static_cast<size_t>(n + tail));
    return Util::Serialization::ToBase64(cipher);
}

std::optional<std::string> TextCrypt::AESDecrypt256(std::string_view InputText) {
    auto cipher = Util::Serialization::FromBase64(InputText);
    // Padded CBC output is a non-empty multiple of 16 bytes; other lengths are refused before the
    // configuration is touched.
    if (!cipher || cipher->empty() || cipher->size() % 16 != 0) return std::nullopt;
    uint8_t key[32], iv[16];
    if (!KeyAndIv(key, iv)) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1)
        return std::nullopt;
    std::string plain(cipher->size() + 16, '\0');
    int n = 0, tail = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<uint8_t*>(plain.data()), &n, cipher->data(),
                          static_cast<int>(cipher->size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<uint8_t*>(plain.data()) + n, &tail) != 1)
        return std::nullopt;
    plain.resize(static_cast<size_t>(n + tail));
    return Utf16LEToUtf8(plain);
}
