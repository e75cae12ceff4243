/*
 * Builds single-cycle waveforms by summing sine partials, and shares each preset as a static table
 * created on first use.
 */
#include "Wavetable.h"

#include <cmath>
#include <numbers>

Wavetable::Wavetable(std::initializer_list<double> partials) {
    // Fills kSize + 1 entries; the last closes the cycle by matching the first, up to rounding.
    for (int i = 0; i <= kSize; ++i) {
        const double x = 2.0 * std::numbers::pi * i / kSize;
        double v = 0.0;
        int n = 1;
        for (double a : partials) {
            // The n-th list value is the amplitude of harmonic n. The sum is not scaled, so peaks
            // differ between tables.
            v += a * std::sin(n * x);
            ++n;
        }
        m_table[i] = v;
    }
}

const Wavetable& Wavetable::Sine() {
    static const Wavetable t{1.0};
    return t;
}

const Wavetable& Wavetable::Pad() {
    static const Wavetable t{1.0, 0.22, 0.30, 0.07, 0.10, 0.03, 0.04};
    return t;
}

const Wavetable& Wavetable::Saw() {
    static const Wavetable t{1.0,     1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5,
                             1.0 / 6, 1.0 / 7, 1.0 / 8, 1.0 / 9, 1.0 / 10};
    return t;
}

const Wavetable& Wavetable::Soft() {
    // Odd harmonics only, falling as 1/n squared: the third is 1/9 and the fifth 1/25.
    static const Wavetable t{1.0, 0.0, 1.0 / 9, 0.0, 1.0 / 25, 0.0, 1.0 / 49};
    return t;
}
