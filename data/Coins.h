#pragma once
// Coin arithmetic: a balance stays within 0 .. INT32_MAX however much is added, because a
// wrapped (negative) balance would be stored and then read back as unreadable.
#include <algorithm>
#include <cstdint>
#include <limits>

class Coins {
  public:
    static constexpr int32_t Add(int32_t balance, int64_t amount) {
        int64_t sum = static_cast<int64_t>(balance) + amount;
        return static_cast<int32_t>(
            std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
    }
};
