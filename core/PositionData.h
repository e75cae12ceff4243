#pragma once
// A board position; an invalid one is (false, 0, 0).
#include <cstdint>

struct PositionData {
    bool isValid = false;
    int32_t x = 0;
    int32_t y = 0;

    static PositionData Invalid() { return {}; }
    bool operator==(const PositionData&) const = default;
};
