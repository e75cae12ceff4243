#pragma once
// Whole numbers as each language of the game writes them: digits in groups of three with the
// language's separator (96,350 / 96.350 / 96 350), so scores and coin counts read at a glance.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class NumberFormat {
  public:
    // Enough for any int64 with separators of up to three bytes.
    static constexpr size_t kMaxLength = 40;
    // Writes value for language ("EN", "DE", ...; unknown codes read English) into buf, which
    // holds kMaxLength bytes; answers the length. No allocation: counters call it per frame.
    static size_t Write(int64_t value, std::string_view language, char* buf);
    static std::string Format(int64_t value, std::string_view language);
    // The separator between groups (UTF-8), and the fewest digits before a number is grouped.
    static std::string_view GroupSeparator(std::string_view language);
    static int MinimumGroupedDigits(std::string_view language);
};
