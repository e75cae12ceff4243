/*
 * Now asks one process-wide replaceable source, or the system clock while that source is empty.
 */
#include "util/UtcClock.h"

namespace Util {

namespace {
// Built on first call, so static initialisers elsewhere can already use it.
UtcClock::Source& S() {
    static UtcClock::Source source;
    return source;
}
}  // namespace

std::chrono::sys_seconds UtcClock::Now() {
    if (S()) return S()();
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::sys_seconds UtcClock::StartOfDay(std::chrono::sys_seconds t) {
    // floor rounds down even before the epoch: -1 s gives -86400 s, where a truncating cast would
    // give 0.
    return std::chrono::floor<std::chrono::days>(t);
}

void UtcClock::SetSource(Source source) {
    S() = std::move(source);
}

}  // namespace Util
