#pragma once
// A full row or column found by the rules engine.
#include <cstdint>

class RemoveLineData {
  public:
    enum class REMOVE_DIRECTION : int32_t { HORIZONTAL = 0, VERTICAL = 1 };

    bool isEnable = false;
    REMOVE_DIRECTION direcion = REMOVE_DIRECTION::HORIZONTAL;
    int32_t position = 0;
};
