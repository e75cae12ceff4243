#pragma once
// The shared uniform generator. Seedable so runs and tests repeat exactly.
#include <cstdint>
#include <random>

class Random {
  public:
    static void InitState(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static std::mt19937_64& Engine();
};
