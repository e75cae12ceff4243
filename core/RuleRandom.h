#pragma once
// The rules' own random stream: block supply, tile coins and stars, block colours. Kept apart
// from the views' generator (engine/Random) so what a game offers depends only on its seed and
// its moves, never on how many effects were drawn. The whole state is one 64-bit word, so the
// game snapshot carries it and a replay starts from the seed alone. Integer arithmetic only:
// every build (desktop, browser) draws the same numbers.
#include <cstdint>

class RuleRandom {
  public:
    RuleRandom() = default;
    explicit RuleRandom(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);

    uint64_t state() const { return m_state; }
    void SetState(uint64_t state) { m_state = state; }

  private:
    uint32_t Next();

    uint64_t m_state = 0x853C'49E6'748F'EA9Bull;
};
