/*
 * Finds the places where UTF-8 text may be cut, in one forward pass without looking back at
 * earlier bytes. Each step decodes a code point with Next, sorts it into a Kind with KindOf, and
 * decides from the previous Kind and the new one whether the two belong together. Emoji sequences
 * and flags need more than the neighbouring pair, so the loop also carries two flags and a
 * counter. Nothing is kept between calls.
 */
#include "engine/GraphemeBreak.h"

#include <fribidi.h>

#include <cstdint>

namespace {

// The classes the joining rules tell apart. L, V and T are single Hangul jamo (leading, vowel,
// trailing); LV and LVT are precomposed syllables without and with a trailing consonant.
enum class Kind : uint8_t {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    Regional,
    SpacingMark,
    L,
    V,
    T,
    LV,
    LVT,
    Pictographic
};

// Both ends are included, so a single code point is written with from equal to to.
struct Range {
    char32_t from, to;
};

// Vowel signs and other marks that take space after their letter (spacing marks): the Indic
// scripts, Thai and Lao SARA AM, Myanmar, Khmer, Balinese.
constexpr Range kSpacingMarks[] = {
    {0x0903, 0x0903}, {0x093B, 0x093B}, {0x093E, 0x0940}, {0x0949, 0x094C}, {0x094E, 0x094F},
    {0x0982, 0x0983}, {0x09BF, 0x09C0}, {0x09C7, 0x09C8}, {0x09CB, 0x09CC}, {0x0A03, 0x0A03},
    {0x0A3E, 0x0A40}, {0x0A83, 0x0A83}, {0x0ABE, 0x0AC0}, {0x0AC9, 0x0AC9}, {0x0ACB, 0x0ACC},
    {0x0B02, 0x0B03}, {0x0B40, 0x0B40}, {0x0B47, 0x0B48}, {0x0B4B, 0x0B4C}, {0x0BBF, 0x0BBF},
    {0x0BC1, 0x0BC2}, {0x0BC6, 0x0BC8}, {0x0BCA, 0x0BCC}, {0x0C01, 0x0C03}, {0x0C41, 0x0C44},
    {0x0C82, 0x0C83}, {0x0CBE, 0x0CBE}, {0x0CC0, 0x0CC1}, {0x0CC3, 0x0CC4}, {0x0CC7, 0x0CC8},
    {0x0CCA, 0x0CCB}, {0x0D02, 0x0D03}, {0x0D3F, 0x0D40}, {0x0D46, 0x0D48}, {0x0D4A, 0x0D4C},
    {0x0D82, 0x0D83}, {0x0DD0, 0x0DD1}, {0x0DD8, 0x0DDE}, {0x0DF2, 0x0DF3}, {0x0E33, 0x0E33},
    {0x0EB3, 0x0EB3}, {0x0F3E, 0x0F3F}, {0x0F7F, 0x0F7F}, {0x1031, 0x1031}, {0x103B, 0x103C},
    {0x1056, 0x1057}, {0x1084, 0x1084}, {0x17B6, 0x17B6}, {0x17BE, 0x17C5}, {0x17C7, 0x17C8},
    {0x1B04, 0x1B04}, {0x1B3B, 0x1B3B}, {0x1B3D, 0x1B41}, {0x1B43, 0x1B44}, {0xA823, 0xA824},
    {0xA827, 0xA827}, {0xA880, 0xA881}, {0xA8B4, 0xA8C3}, {0xAAEB, 0xAAEB}, {0xAAEE, 0xAAEF},
    {0xAAF5, 0xAAF5}, {0xABE3, 0xABE4}, {0xABE6, 0xABE7}, {0xABE9, 0xABEA}, {0xABEC, 0xABEC},
};

// Emoji and the symbols that take emoji sequences.
constexpr Range kPictographic[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},
    {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},
    {0x231A, 0x231B},   {0x2328, 0x2328},   {0x23CF, 0x23CF},   {0x23E9, 0x23F3},
    {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},   {0x25B6, 0x25B6},
    {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x27BF},   {0x2934, 0x2935},
    {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},
    {0x1F000, 0x1F1E5}, {0x1F200, 0x1F3FA}, {0x1F400, 0x1FAFF}, {0x1FC00, 0x1FFFD},
};

// A plain scan that does not rely on the order of the table's rows.
template <size_t N>
bool In(const Range (&table)[N], char32_t cp) {
    for (const Range& r : table)
        if (cp >= r.from && cp <= r.to) return true;
    return false;
}

// The order of the tests matters: CR and LF lie below 0x20, so they must be picked out before the
// Control test takes them.
Kind KindOf(char32_t cp) {
    if (cp == '\r') return Kind::CR;
    if (cp == '\n') return Kind::LF;
    if (cp == 0x200D) return Kind::ZWJ;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)
        return Kind::Control;
    if (cp >= 0x1F1E6 && cp <= 0x1F1FF) return Kind::Regional;
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0xA960 && cp <= 0xA97C)) return Kind::L;
    if ((cp >= 0x1160 && cp <= 0x11A7) || (cp >= 0xD7B0 && cp <= 0xD7C6)) return Kind::V;
    if ((cp >= 0x11A8 && cp <= 0x11FF) || (cp >= 0xD7CB && cp <= 0xD7FB)) return Kind::T;
    // Precomposed syllables come in blocks of 28 that share lead and vowel, and the first of each
    // block has no trailing consonant: 0xAC00 gives remainder 0 (LV), 0xAC01 gives 1 (LVT), 0xAC1C
    // gives 0 again.
    if (cp >= 0xAC00 && cp <= 0xD7A3) return (cp - 0xAC00) % 28 == 0 ? Kind::LV : Kind::LVT;
    // Marks on the letter before (non-spacing and enclosing: FriBidi's NSM), the
    // non-joiner, half-width kana voicing, skin tones and emoji tags.
    if (cp == 0x200C || (cp >= 0xFF9E && cp <= 0xFF9F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
        (cp >= 0xE0020 && cp <= 0xE007F) || fribidi_get_bidi_type(cp) == FRIBIDI_TYPE_NSM)
        return Kind::Extend;
    if (In(kSpacingMarks, cp)) return Kind::SpacingMark;
    if (In(kPictographic, cp)) return Kind::Pictographic;
    return Kind::Other;
}

// Decodes one code point at s[i]; advances i (an invalid byte counts as one character).
char32_t Next(std::string_view s, size_t& i) {
    const auto c = (unsigned char)s[i];
    // The lead byte's high bits give the length: 110 means two bytes, 1110 three, 11110 four. Zero
    // marks a byte that cannot start a character.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + (size_t)len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len; ++k) {
        const auto b = (unsigned char)s[i + (size_t)k];
        // Only the lead byte is used up here, so the bytes after it are decoded afresh. Since i
        // moves on by at least one in every case, the caller's loop ends.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E0 B8 B3 goes 0, 0x38, 0xE33.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += (size_t)len;
    return cp;
}

}  // namespace

// Replaces the contents of out. For the letter e, U+0301 and x (bytes 65 CC 81 78) the accent
// joins the e, and the result is 0, 3, 4.
void GraphemeBreak::Boundaries(std::string_view utf8, std::vector<size_t>& out) {
    out.clear();
    out.push_back(0);
    Kind prev = Kind::Control;
    bool first = true;
    int regionalRun = 0;           // regional indicators in a row before this one
    bool pictographicZwj = false;  // prev is the joiner of "emoji Extend* ZWJ"
    bool inPictographic = false;   // an emoji followed only by Extend so far
    for (size_t i = 0; i < utf8.size();) {
        const size_t at = i;
        const Kind k = KindOf(Next(utf8, i));
        bool join = false;
        if (!first) {
            // The rules go from strongest to weakest and the first match decides. CR LF must come
            // before the rule that breaks around controls, and that one before the rule that
            // attaches marks, so a mark after a line feed starts its own cluster.
            if (prev == Kind::CR && k == Kind::LF)
                join = true;
            else if (prev == Kind::CR || prev == Kind::LF || prev == Kind::Control ||
                     k == Kind::CR || k == Kind::LF || k == Kind::Control)
                join = false;
            else if (prev == Kind::L &&
                     (k == Kind::L || k == Kind::V || k == Kind::LV || k == Kind::LVT))
                join = true;
            else if ((prev == Kind::LV || prev == Kind::V) && (k == Kind::V || k == Kind::T))
                join = true;
            else if ((prev == Kind::LVT || prev == Kind::T) && k == Kind::T)
                join = true;
            else if (k == Kind::Extend || k == Kind::ZWJ || k == Kind::SpacingMark)
                join = true;
            else if (pictographicZwj && k == Kind::Pictographic)
                join = true;
            else if (prev == Kind::Regional && k == Kind::Regional && regionalRun % 2 == 1)
                join = true;
        }
        if (!first && !join) out.push_back(at);
        // Must run before inPictographic is updated, because the joiner itself ends that state. In
        // U+1F468 U+200D U+1F469 the first emoji sets inPictographic, the joiner turns it into
        // pictographicZwj, and the second emoji then joins.
        pictographicZwj = inPictographic && k == Kind::ZWJ;
        inPictographic = k == Kind::Pictographic || (inPictographic && k == Kind::Extend);
        // Flags are pairs, so an indicator joins only after an odd run. Four in a row see runs of
        // 0, 1, 2 and 3 and join at 1 and 3, giving offsets 0, 8, 16.
        regionalRun = k == Kind::Regional ? regionalRun + 1 : 0;
        prev = k;
        first = false;
    }
    // The guard keeps empty text from listing 0 twice.
    if (!utf8.empty()) out.push_back(utf8.size());
}
