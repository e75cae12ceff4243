#pragma once
// Embedding levels of one paragraph by the Unicode bidirectional algorithm (FriBidi): numbers
// and Latin names inside Arabic, isolated player names of either direction, mirrored brackets.
#include <cstddef>
#include <cstdint>
#include <vector>

class BidiResolver {
  public:
    // Levels for cps[0, n) into levels (resized to n). The paragraph's direction comes from
    // its first strong character; answers its level (0 left to right, 1 right to left).
    // On a failure of the library every level is 0 and the answer is 0.
    static uint8_t Resolve(const uint32_t* cps, size_t n, std::vector<uint8_t>& levels);
};
