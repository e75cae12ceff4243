#include "Rng.h"

uint64_t Rng::Next() {
    // xorshift64*: fast, and its output depends on nothing but the seed.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

double Rng::Uniform(double lo, double hi) {
    const double u = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * u;
}
