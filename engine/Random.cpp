/*
 * Maps raw draws of one program-wide 64-bit Mersenne Twister to ranges, so each draw shifts the
 * sequence that later callers see.
 */
#include "engine/Random.h"

namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 g(0x0BB1'7A1Eull);
    return g;
}
}  // namespace

std::mt19937_64& Random::Engine() {
    return Gen();
}

void Random::InitState(uint64_t seed) {
    Gen().seed(seed);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracts in 64 bits, because a range from INT32_MIN to INT32_MAX would overflow int32_t.
    uint64_t span = (uint64_t)((int64_t)maxExclusive - minInclusive);
    // Lemire's multiply-shift: unbiased enough for gameplay, and no division.
    uint64_t r = Gen()() >> 32;
    return (int32_t)(minInclusive + (int64_t)((r * span) >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
    return (float)((Gen()() >> 40) * (1.0 / 16777215.0));
}
