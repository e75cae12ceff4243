#pragma once
// The sound effects by role. The puzzle core names the effects it plays without reaching the
// sound service (which sits above it); SoundManager::SFX_TYPE is this enumeration.
#include <cstdint>

enum class SfxType : int32_t {
    RESULT = 0,
    NEW_RECORD = 1,
    BUTTON = 2,
    GRIP = 3,
    PUT_BLOCK = 4,
    MISS_BLOCK = 5,
    REMOVE_LINE = 6,
    REMOVE_LINE_TRIPLE = 7,
    PERFECT = 8,
    COMBO_01 = 9,
    COMBO_02 = 10,
    COMBO_03 = 11,
    COMBO_04 = 12,
    COMBO_05 = 13,
    COMBO_06 = 14,
    COMBO_07 = 15,
    COMBO_08 = 16,
    EDGE = 17,
    DIE = 18,
    GAMEOVER = 19,
    COMPLETE_CONSTELLATION = 20,
    GET_STAR = 21,
    GET_COIN = 22,
    NEW_BLOCK = 23,
};
