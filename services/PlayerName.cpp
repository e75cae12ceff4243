/*
 * Cleans and measures UTF-8 player names by code point rather than by byte. Clean decodes with
 * Next, filters each code point and re-encodes the kept ones with Append, so malformed input does
 * not reach the result. Codepoints uses the same decoder, while DropLast only looks for the last
 * lead byte.
 */
#include "services/PlayerName.h"

#include <cstdint>

namespace {

// Decodes one code point at s[i]; advances i. Invalid bytes answer U+FFFD.
char32_t Next(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return (unsigned char)s[k]; };
    unsigned char c = b(i);
    // The high bits of the lead byte give the length: 0xE2 >> 4 is 14, so 3 bytes. A stray
    // continuation byte such as 0x80 gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Skips just the lead byte, so the byte that broke the sequence is decoded afresh:
            // 0xC3 0x41 gives U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    // Refuses overlong forms, surrogates and values past Unicode's end: 0xC0 0x80 decodes to 0,
    // below the two-byte minimum 0x80.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x00A0 || cp == 0x3000 ||
           (cp >= 0x2000 && cp <= 0x200A);
}

// Characters that draw nothing or reorder what follows them: a name must not turn the rest
// of a leaderboard row around or hide inside invisible marks.
bool IsDropped(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFD || cp == 0xFEFF ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFFF0 && cp <= 0xFFFF);
}

}  // namespace

std::string PlayerName::Clean(std::string_view raw) {
    std::string out;
    size_t count = 0;
    bool pendingSpace = false;
    for (size_t i = 0; i < raw.size() && count < kMaxCodepoints;) {
        char32_t cp = Next(raw, i);
        if (IsSpace(cp)) {
            // Leading spaces vanish and a run between letters becomes one. Testing this before
            // IsDropped matters, since that would discard tabs and line breaks and join the words.
            pendingSpace = !out.empty();
            continue;
        }
        if (IsDropped(cp)) continue;
        if (pendingSpace) {
            out += ' ';
            ++count;
            pendingSpace = false;
            if (count >= kMaxCodepoints) break;
        }
        Append(out, cp);
        ++count;
    }
    return out;
}

size_t PlayerName::Codepoints(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        Next(text, i);
        ++n;
    }
    return n;
}

std::string PlayerName::DropLast(std::string_view text) {
    if (text.empty()) return {};
    // Steps back over continuation bytes to the lead byte, so 'a' 0xC3 0xA9 leaves "a".
    size_t i = text.size() - 1;
    while (i > 0 && ((unsigned char)text[i] & 0xC0) == 0x80) --i;
    return std::string(text.substr(0, i));
}
