#pragma once
// The wall clock in UTC, for what depends on the calendar (the daily bonus). Tests and the
// developer overlay replace the source to set the clock back or forward.
#include <chrono>
#include <functional>

namespace Util {

class UtcClock {
  public:
    using Source = std::function<std::chrono::sys_seconds()>;

    static std::chrono::sys_seconds Now();
    // 00:00 UTC of t's calendar day.
    static std::chrono::sys_seconds StartOfDay(std::chrono::sys_seconds t);
    // Null restores the system clock.
    static void SetSource(Source source);
};

}  // namespace Util
