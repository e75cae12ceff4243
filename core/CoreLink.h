#pragma once
// Temporary bridge to the sound service while services/ is being written: the puzzle core
// plays every effect through here, so the switch to SoundManager touches one file.
#include <cstdint>
#include <vector>

namespace CoreLink {

enum class SFX_TYPE : int32_t {
    RESULT = 0,
    NEW_RECORD,
    BUTTON,
    GRIP,
    PUT_BLOCK,
    MISS_BLOCK,
    REMOVE_LINE,
    REMOVE_LINE_TRIPLE,
    PERFECT,
    COMBO_01,
    COMBO_02,
    COMBO_03,
    COMBO_04,
    COMBO_05,
    COMBO_06,
    COMBO_07,
    COMBO_08,
    EDGE,
    DIE,
    GAMEOVER,
    COMPLETE_CONSTELLATION,
    GET_STAR,
    GET_COIN,
    NEW_BLOCK,
};

void PlaySFX(SFX_TYPE type);
std::vector<SFX_TYPE>& PlayedSounds();  // the last sounds played, for tests

}  // namespace CoreLink
