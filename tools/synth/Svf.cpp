/*
 * Splits a signal into low, band and high outputs, with Set deriving the coefficients and Process
 * advancing two integrator states by one sample.
 */
#include "Svf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Track.h"

void Svf::Set(double cutoffHz, double q) {
    // The upper limit, 19845 Hz, stays below half the sample rate, where tan would blow up.
    const double fc = std::clamp(cutoffHz, 10.0, Track::kRate * 0.45);
    const double g = std::tan(std::numbers::pi * fc / Track::kRate);
    // q must not be zero; a larger q means less damping and a sharper resonance.
    m_k = 1.0 / q;
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

Svf::Out Svf::Process(double x) {
    const double v3 = x - m_ic2;
    const double v1 = m_a1 * m_ic1 + m_a2 * v3;
    const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    return {v2, v1, x - m_k * v1 - v2};
}
