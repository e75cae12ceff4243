/*
 * Makes, hashes, compares and reads bearer tokens. Generate and Hash both go through Hex, so a
 * token and its stored SHA-256 are each 64 lowercase digits.
 */
#include "server/PlayerToken.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
    static const char* kDigits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        // High half first: byte 0xaf becomes "af".
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

std::string PlayerToken::Generate() {
    unsigned char bytes[32];
    // Fails outright instead of handing out a token that could be guessed.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    std::string out = Hex(bytes, sizeof bytes);
    OPENSSL_cleanse(bytes, sizeof bytes);
    return out;
}

std::string PlayerToken::Hash(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return Hex(digest, sizeof digest);
}

bool PlayerToken::SameHash(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;  // hashes have one length: this leaks nothing
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string PlayerToken::FromAuthorization(std::string_view header) {
    constexpr std::string_view kScheme = "Bearer ";
    // The scheme must match exactly, with its one space and capital B. A header of just "Bearer "
    // holds no token and gives "", as does a token over 256 characters.
    if (header.size() <= kScheme.size() || header.substr(0, kScheme.size()) != kScheme) return {};
    std::string_view token = header.substr(kScheme.size());
    if (token.size() > 256) return {};
    return std::string(token);
}
