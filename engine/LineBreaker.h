#pragma once
// Where a line may start inside one paragraph: the Unicode line breaking rules (libunibreak),
// Thai word boundaries from a dictionary (libthai; Thai writes no spaces between words), and
// the Japanese and Chinese rule that no line starts with a closing mark, an ideographic comma
// or full stop, a small kana or a prolonged-sound mark.
#include <cstddef>
#include <cstdint>
#include <vector>

class LineBreaker {
  public:
    // allow[i] != 0: a line may start at cps[i]; allow[0] is 0. lang: "ja", "zh", "ko" or
    // nullptr (only quotation marks of those languages differ).
    static void Breaks(const uint32_t* cps, size_t n, const char* lang,
                       std::vector<uint8_t>& allow);
    // False when the Thai dictionary could not be opened: Thai then breaks between clusters.
    static bool HasThaiDictionary();
    // Characters that never start a line in Japanese and Chinese (and closers anywhere).
    static bool NeverStartsLine(uint32_t c);
};
