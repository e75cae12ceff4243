#pragma once
// What one placement scored.
#include <cstdint>

#include "core/GameEnums.h"

struct PointData {
    // 64 bits: many lines times a long combo exceeds the 32-bit range.
    int64_t point = 0;
    int32_t removeLineCount = 0;
    EXCLAMATION_TYPE exclamationType = EXCLAMATION_TYPE::NONE;
};
