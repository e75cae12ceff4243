#include "util/NumberFormat.h"

#include <algorithm>

std::string_view NumberFormat::GroupSeparator(std::string_view language) {
    // French groups with a narrow no-break space, Russian with a no-break space: neither may
    // be broken at the end of a line.
    if (language == "FR") return "\xE2\x80\xAF";
    if (language == "RU") return "\xC2\xA0";
    if (language == "DE" || language == "ES" || language == "PT" || language == "TR" ||
        language == "ID" || language == "IT" || language == "VN")
        return ".";
    return ",";
}

int NumberFormat::MinimumGroupedDigits(std::string_view language) {
    // Spanish leaves four-digit numbers whole (2500, 12.500).
    return language == "ES" ? 5 : 4;
}

size_t NumberFormat::Write(int64_t value, std::string_view language, char* buf) {
    char digits[20];
    size_t n = 0;
    // Negative through unsigned: the lowest int64 has no positive counterpart.
    uint64_t u = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    const std::string_view sep = GroupSeparator(language);
    const bool group = int(n) >= MinimumGroupedDigits(language);
    size_t len = 0;
    if (value < 0) buf[len++] = '-';
    for (size_t i = n; i-- > 0;) {
        buf[len++] = digits[i];
        if (group && i > 0 && i % 3 == 0) {
            std::copy(sep.begin(), sep.end(), buf + len);
            len += sep.size();
        }
    }
    return len;
}

std::string NumberFormat::Format(int64_t value, std::string_view language) {
    char buf[kMaxLength];
    return std::string(buf, Write(value, language, buf));
}
