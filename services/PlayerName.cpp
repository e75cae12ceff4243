/*
 * Turns raw bytes into a bounded, drawable name by decoding one code point at a time and encoding
 * again the ones that are kept. Next is the shared decoder: it moves its index forward by at least
 * one byte on every call, which is what ends the loops built on it. Clean filters and writes
 * through Append, while HasVisible applies the same filters plus the kInvisible table and changes
 * nothing. DropLast works on bytes instead, stepping back over UTF-8 continuation bytes.
 */
#include "services/PlayerName.h"

#include <cstdint>

namespace {

// Decodes one code point at s[i]; advances i. Invalid bytes answer U+FFFD.
char32_t Next(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return (unsigned char)s[k]; };
    unsigned char c = b(i);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 matches no pattern and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Steps over the lead byte only, so the byte that broke the sequence is decoded
            // afresh: E2 41 42 answers U+FFFD, then 'A', then 'B'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Smallest value each length may carry, indexed by length: C0 80 decodes to 0, below 0x80, and
    // is rejected as overlong.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    i += len;
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// Checks nothing itself and relies on Next having validated the code point. U+00E9 becomes C3 A9.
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
    // U+FFFD is in the list so that bytes Next could not decode vanish from the name.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFD || cp == 0xFEFF ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFFF0 && cp <= 0xFFFF) ||
           (cp >= 0xE0000 && cp <= 0xE007F);  // tag characters
}

struct Range {
    char32_t from, to;
};

// Characters that draw nothing of their own: combining marks (they sit on the letter before
// them) and format characters. Only the blocks a player's keyboard can reach are listed.
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},   {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},
    {0x05BF, 0x05C7},   {0x0600, 0x0605},   {0x0610, 0x061A},   {0x061C, 0x061C},
    {0x064B, 0x065F},   {0x0670, 0x0670},   {0x06D6, 0x06DD},   {0x06DF, 0x06E4},
    {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x070F, 0x070F},   {0x0711, 0x0711},
    {0x0730, 0x074A},   {0x07A6, 0x07B0},   {0x07EB, 0x07F3},   {0x0816, 0x082D},
    {0x0859, 0x085B},   {0x08D3, 0x0903},   {0x093A, 0x093C},   {0x093E, 0x094F},
    {0x0951, 0x0957},   {0x0962, 0x0963},   {0x0981, 0x0983},   {0x09BC, 0x09BC},
    {0x09BE, 0x09CD},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},
    {0x0EB1, 0x0EB1},   {0x0EB4, 0x0EBC},   {0x0EC8, 0x0ECD},   {0x180B, 0x180E},
    {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x206F},   {0x20D0, 0x20FF},   {0x302A, 0x302F},   {0x3099, 0x309A},
    {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x1BCA0, 0x1BCA3}, {0x1D165, 0x1D169}, {0x1D16D, 0x1D182},
    {0xE0000, 0xE007F}, {0xE0100, 0xE01EF},
};

bool IsInvisible(char32_t cp) {
    for (const Range& r : kInvisible)
        if (cp >= r.from && cp <= r.to) return true;
    return false;
}

}  // namespace

std::string PlayerName::Clean(std::string_view raw) {
    std::string out;
    size_t count = 0;
    bool pendingSpace = false;
    for (size_t i = 0; i < raw.size() && count < kMaxCodepoints;) {
        char32_t cp = Next(raw, i);
        // Tested before IsDropped, which also matches tab and line breaks: "a\tb" becomes "a b"
        // and not "ab".
        if (IsSpace(cp)) {
            // Held back until a kept character follows, which collapses a run and ignores spaces
            // at the start: "  a  b" gives "a b".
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

// Stops at the first visible code point. U+0301 alone passes Clean, which keeps combining marks
// for the letters they sit on, yet answers false here.
bool PlayerName::HasVisible(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = Next(text, i);
        if (!IsSpace(cp) && !IsDropped(cp) && !IsInvisible(cp)) return true;
    }
    return false;
}

void PlayerName::ForEachCodepoint(std::string_view text, void (*fn)(char32_t, void*), void* ctx) {
    for (size_t i = 0; i < text.size();) fn(Next(text, i), ctx);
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
    size_t i = text.size() - 1;
    while (i > 0 && ((unsigned char)text[i] & 0xC0) == 0x80) --i;
    // For "aé" the loop walks from A9 back to C3 at index 1, so one byte is kept.
    return std::string(text.substr(0, i));
}
