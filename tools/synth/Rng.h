#pragma once
// Small seeded generator so every build renders the same bytes.
#include <cstdint>

class Rng {
  public:
    explicit Rng(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    // Uniform in [lo, hi).
    double Uniform(double lo, double hi);
    // Uniform in [-1, 1).
    double Bipolar() { return Uniform(-1.0, 1.0); }

  private:
    uint64_t m_state;
};
