/*
 * Computes the allowed line starts of a paragraph in passes over one array: libunibreak's result
 * first, then Thai runs, then a last pass that only takes breaks away. One shared State holds the
 * Thai dictionary handle, the progress of getting it and the scratch buffers, so two calls to
 * Breaks must not overlap. The dictionary is opened on first need, and its two flags decide
 * whether a lookup tries again or settles for cluster breaks.
 */
#include "engine/LineBreaker.h"

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include "engine/Debug.h"

namespace {

bool In(uint32_t c, uint32_t a, uint32_t b) {
    return c >= a && c <= b;
}

bool IsThai(uint32_t c) {
    return In(c, 0x0E01, 0x0E5B);
}

bool IsThaiMark(uint32_t c) {
    return c == 0x0E31 || In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E);
}

// In 0x3008 to 0x3011 the brackets come in pairs with the opener on the even code: 0x3008 opens,
// 0x3009 closes.
bool IsOpening(uint32_t c) {
    return c == '(' || c == '[' || c == '{' || (In(c, 0x3008, 0x3011) && c % 2 == 0) ||
           c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x201C || c == 0x2018;
}

struct State {
    bool unibreakReady = false;
    bool thaiTried = false;
    bool thaiAwaited = false;
    ThBrk* thai = nullptr;
    LineBreaker::DictionaryRequester requester;
    std::vector<char> brks;
    std::vector<wchar_t> word;
    std::vector<int> pos;
};

State& S() {
    static State s;
    return s;
}

// Tries to open the dictionary once, then answers from the flags until another method clears them,
// so a missing file does not cost an attempt per Thai run.
ThBrk* ThaiBreaker() {
    State& s = S();
    if (s.thai || s.thaiTried || s.thaiAwaited) return s.thai;
    s.thaiTried = true;
    s.thai = th_brk_new(nullptr);
    if (s.thai) return s.thai;
    if (s.requester && s.requester())
        s.thaiAwaited = true;
    else
        Debug::LogError("No Thai dictionary: Thai lines break between clusters");
    return nullptr;
}

// Without the dictionary: between clusters, never after a leading vowel or before a
// following vowel.
bool ThaiClusterBreak(uint32_t prev, uint32_t c) {
    if (IsThaiMark(c) || In(prev, 0x0E40, 0x0E44)) return false;
    return !(c == 0x0E2F || c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 ||
             c == 0x0E46);
}

}  // namespace

bool LineBreaker::NeverStartsLine(uint32_t c) {
    static const char32_t kNoStart[] =
        U")]}.,!?:;%"
        U"、。，．！？：；）」』】〕〉》〗〙〛・ーぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ゛゜"
        U"々〻"
        U"…‥";
    // The array ends in a zero; without the test on k, code point 0 would match it.
    for (char32_t k : kNoStart)
        if (k && c == uint32_t(k)) return true;
    return false;
}

bool LineBreaker::HasThaiDictionary() {
    return ThaiBreaker() != nullptr;
}

// Clearing both flags lets the next lookup reach the new requester; an open dictionary is kept.
void LineBreaker::SetDictionaryRequester(DictionaryRequester requester) {
    State& s = S();
    s.requester = std::move(requester);
    s.thaiAwaited = false;
    if (!s.thai) s.thaiTried = false;
}

void LineBreaker::RequestDictionary() {
    State& s = S();
    if (!s.thai && !s.thaiAwaited) s.thaiTried = false;
    ThaiBreaker();
}

void LineBreaker::DictionaryArrived(bool ok) {
    State& s = S();
    s.thaiAwaited = false;
    // A file in place is opened by the next Thai text; a failed fetch waits for the next
    // RequestDictionary.
    s.thaiTried = !ok;
    if (!ok) Debug::LogWarning("Thai dictionary not fetched: Thai lines break between clusters");
}

void LineBreaker::Breaks(const uint32_t* cps, size_t n, const char* lang,
                         std::vector<uint8_t>& allow) {
    allow.assign(n, 0);
    if (n < 2) return;
    State& s = S();
    if (!s.unibreakReady) {
        init_linebreak();
        s.unibreakReady = true;
    }
    s.brks.resize(n);
    static_assert(sizeof(utf32_t) == sizeof(uint32_t));
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(cps), n, lang, s.brks.data());
    // brks[i] speaks of the place after cps[i], so it moves up one: a break after a space at 2
    // sets allow[3].
    for (size_t i = 0; i + 1 < n; ++i)
        allow[i + 1] = s.brks[i] == LINEBREAK_ALLOWBREAK || s.brks[i] == LINEBREAK_MUSTBREAK;

    // Thai runs: the rules above see no breaks inside them; the dictionary finds the words.
    for (size_t a = 0; a < n;) {
        if (!IsThai(cps[a])) {
            ++a;
            continue;
        }
        size_t z = a;
        while (z < n && IsThai(cps[z])) ++z;
        if (ThaiBreaker()) {
            // libthai reads a zero-terminated wide string, hence the copy.
            s.word.assign(cps + a, cps + z);
            s.word.push_back(0);
            s.pos.resize(z - a + 1);
            int found = th_brk_wc_find_breaks(s.thai, s.word.data(), s.pos.data(), s.pos.size());
            for (int k = 0; k < found; ++k) {
                // Positions count from the start of the run: 3 in a run starting at 5 means
                // allow[8].
                size_t at = a + size_t(s.pos[size_t(k)]);
                if (at > a && at < z) allow[at] = 1;
            }
        } else {
            for (size_t i = a + 1; i < z; ++i) allow[i] = ThaiClusterBreak(cps[i - 1], cps[i]);
        }
        a = z;
    }

    // Runs last so that it overrides both earlier sources.
    for (size_t i = 1; i < n; ++i)
        if (NeverStartsLine(cps[i]) || IsOpening(cps[i - 1])) allow[i] = 0;
}
