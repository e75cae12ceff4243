#include "core/RuleRandom.h"

namespace {
// PCG32 (XSH RR): small state, good spread, and defined entirely by integer operations.
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;
}  // namespace

void RuleRandom::Seed(uint64_t seed) {
    m_state = 0;
    Next();
    m_state += seed;
    Next();
}

uint32_t RuleRandom::Next() {
    uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int32_t RuleRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift with rejection of the short tail: unbiased for every span.
    uint64_t m = uint64_t{Next()} * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        auto threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (low < threshold) {
            m = uint64_t{Next()} * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(m >> 32));
}
