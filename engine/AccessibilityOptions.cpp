/*
 * Keeps the accessibility choices in static fields shared by the whole program and mirrors them to
 * PlayerPrefs. Each setter updates the field, then writes the store, then bumps the version, while
 * Load only reads, so both paths tell views to refresh.
 */
#include "engine/AccessibilityOptions.h"

#include <cstdlib>

#include "engine/PlayerPrefs.h"

// Scans the offered sizes for the smallest distance to percent, starting from the first. 113 is 13
// from 100 but 12 from 125, so it becomes 125; 0 becomes 100 and 900 becomes 150.
int AccessibilityOptions::NearestScale(int percent) {
    int best = kTextScales[0];
    for (int s : kTextScales)
        if (std::abs(s - percent) < std::abs(best - percent)) best = s;
    return best;
}

void AccessibilityOptions::Load() {
    s_reducedMotion = PlayerPrefs::GetInt(kKeyReducedMotion, 0) == 1;
    s_textPercent = NearestScale(PlayerPrefs::GetInt(kKeyTextScale, 100));
    s_colourMarks = PlayerPrefs::GetInt(kKeyColourMarks, 0) == 1;
    s_highContrast = PlayerPrefs::GetInt(kKeyHighContrast, 0) == 1;
    ++s_version;
}

void AccessibilityOptions::ResetForTests() {
    s_reducedMotion = s_colourMarks = s_highContrast = false;
    s_textPercent = 100;
    ++s_version;
}

void AccessibilityOptions::SetReducedMotion(bool on) {
    s_reducedMotion = on;
    PlayerPrefs::SetInt(kKeyReducedMotion, on ? 1 : 0);
    ++s_version;
}

void AccessibilityOptions::SetTextScalePercent(int percent) {
    s_textPercent = NearestScale(percent);
    PlayerPrefs::SetInt(kKeyTextScale, s_textPercent);
    ++s_version;
}

void AccessibilityOptions::SetColourMarks(bool on) {
    s_colourMarks = on;
    PlayerPrefs::SetInt(kKeyColourMarks, on ? 1 : 0);
    ++s_version;
}

void AccessibilityOptions::SetHighContrast(bool on) {
    s_highContrast = on;
    PlayerPrefs::SetInt(kKeyHighContrast, on ? 1 : 0);
    ++s_version;
}
