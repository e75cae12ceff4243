/*
 * Keeps the latest time seen in one file-wide value, which Now raises to the wall clock. Load has
 * to come before Save, or an earlier clock could overwrite a later stored time.
 */
#include "data/PlayClock.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "data/SaveKeyString.h"
#include "engine/PlayerPrefs.h"
#include "util/UtcClock.h"

namespace {
std::chrono::sys_seconds g_latest{};
}  // namespace

std::chrono::sys_seconds PlayClock::Now() {
    // With 1000 already seen and the clock now at 900, this stays at 1000.
    g_latest = std::max(g_latest, Util::UtcClock::Now());
    return g_latest;
}

void PlayClock::Load() {
    g_latest = {};
    const std::string text = PlayerPrefs::GetString(SaveKeyString::LATEST_TIME, "");
    long long seconds = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, seconds);
    // The whole text must be one positive number: empty text or "12x" leaves the zero time.
    if (ec == std::errc() && p == end && seconds > 0)
        g_latest = std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

void PlayClock::Save() {
    PlayerPrefs::SetString(SaveKeyString::LATEST_TIME,
                           std::to_string(Now().time_since_epoch().count()));
}

std::chrono::sys_seconds PlayClock::latestSeen() {
    return g_latest;
}

void PlayClock::ResetForTests() {
    g_latest = {};
}
