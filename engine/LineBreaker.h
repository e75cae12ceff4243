#pragma once
// Where a line may start inside one paragraph: the Unicode line breaking rules (libunibreak),
// Thai word boundaries from a dictionary (libthai; Thai writes no spaces between words), and
// the Japanese and Chinese rule that no line starts with a closing mark, an ideographic comma
// or full stop, a small kana or a prolonged-sound mark.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class LineBreaker {
  public:
    // allow[i] != 0: a line may start at cps[i]; allow[0] is 0. lang: "ja", "zh", "ko" or
    // nullptr (only quotation marks of those languages differ).
    static void Breaks(const uint32_t* cps, size_t n, const char* lang,
                       std::vector<uint8_t>& allow);
    // False when the Thai dictionary could not be opened: Thai then breaks between clusters.
    static bool HasThaiDictionary();
    // Builds that fetch the dictionary while the game runs (the browser) install a
    // requester, asked when it is not there; it answers true when the file is on its way.
    // Thai then breaks between clusters, without an error, until DictionaryArrived (the
    // caller lays the texts out again).
    using DictionaryRequester = std::function<bool()>;
    static void SetDictionaryRequester(DictionaryRequester requester);
    // Opens the dictionary or asks for it now, before a text needs it; after a failed fetch
    // this asks again.
    static void RequestDictionary();
    static void DictionaryArrived(bool ok);
    // Characters that never start a line in Japanese and Chinese (and closers anywhere).
    static bool NeverStartsLine(uint32_t c);
};
