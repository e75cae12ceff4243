#pragma once
// One cycle of a band-limited waveform, read with linear interpolation. Timbres with several
// partials cost one lookup per sample instead of one sine per partial.
#include <array>
#include <initializer_list>

class Wavetable {
  public:
    static constexpr int kSize = 4096;

    // Amplitudes of partials 1, 2, 3, ... (the sum is not normalised).
    explicit Wavetable(std::initializer_list<double> partials);

    // phase in cycles; any real value.
    double At(double phase) const {
        double p = phase - static_cast<double>(static_cast<long long>(phase));
        if (p < 0.0) p += 1.0;
        p *= kSize;
        const int i = static_cast<int>(p);
        const double f = p - i;
        return m_table[i] + (m_table[i + 1] - m_table[i]) * f;
    }

    static const Wavetable& Sine();
    // Soft, hollow pad timbre (falling partials, weak evens).
    static const Wavetable& Pad();
    // Band-limited sawtooth with 10 partials, for brass-like voices under a filter.
    static const Wavetable& Saw();
    // Triangle-like: odd partials only.
    static const Wavetable& Soft();

  private:
    std::array<double, kSize + 1> m_table{};
};
