#pragma once
// Which of its constellation's two needs a star uses.
#include <cstdint>

enum class CONSTELLATION_STAR_SIZE : int32_t { SMALL = 0, BIG = 1 };
