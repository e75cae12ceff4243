#pragma once
// The time the daily bonus goes by: the latest of the wall clock and every time the game has
// seen before, kept in the store. A clock set back cannot reopen a day already paid, and a
// claim dated ahead of the clock counts as today's.
#include <chrono>

class PlayClock {
  public:
    // The wall clock, or the latest time seen when the clock now reads earlier.
    static std::chrono::sys_seconds Now();
    // Reads the stored latest time (none stored, or unreadable: the zero time).
    static void Load();
    // Writes the latest time seen into the store (within the caller's transaction).
    static void Save();
    static std::chrono::sys_seconds latestSeen();
    static void ResetForTests();
};
