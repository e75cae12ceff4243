#pragma once
// Game-wide enumerations: game state, how a stored game resumes, placement achievements and
// the tutorial step.
#include <cstdint>

enum class GAME_STATE : int32_t {
    TUTORIAL = 0,
    NEW_GAME = 1,
    PLAY_FIRST = 2,   // playing, no continue used
    PLAY_SECOND = 3,  // playing after a continue
    CONTINUE = 4,     // no block fits; the continue offer is up
    RETRY = 5,        // the continue was accepted
    END = 6,
};

enum class SAVE_GAME_STATE : int32_t {
    NEW_GAME = 0,
    PLAY_FIRST = 1,
    PLAY_SECOND = 2,
    CONTINUE = 3
};

enum class TUTORIAL_TYPE : int32_t {
    NONE = 0,
    TUTORIAL_01 = 1,
    TUTORIAL_02 = 2,
    TUTORIAL_03 = 3,
    TUTORIAL_END = 4,
};

// Flags of one placement's achievements.
enum class EXCLAMATION_TYPE : int32_t {
    NONE = 0,
    REMOVE_LINE = 1,
    EDGE = 2,
    GAP = 4,
    PERFECT = 8,
    COMBO = 16,
};

constexpr EXCLAMATION_TYPE operator|(EXCLAMATION_TYPE a, EXCLAMATION_TYPE b) {
    return static_cast<EXCLAMATION_TYPE>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr EXCLAMATION_TYPE operator&(EXCLAMATION_TYPE a, EXCLAMATION_TYPE b) {
    return static_cast<EXCLAMATION_TYPE>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr EXCLAMATION_TYPE operator^(EXCLAMATION_TYPE a, EXCLAMATION_TYPE b) {
    return static_cast<EXCLAMATION_TYPE>(static_cast<int32_t>(a) ^ static_cast<int32_t>(b));
}
constexpr EXCLAMATION_TYPE operator~(EXCLAMATION_TYPE a) {
    return static_cast<EXCLAMATION_TYPE>(~static_cast<int32_t>(a));
}
constexpr EXCLAMATION_TYPE& operator|=(EXCLAMATION_TYPE& a, EXCLAMATION_TYPE b) {
    return a = a | b;
}
constexpr EXCLAMATION_TYPE& operator&=(EXCLAMATION_TYPE& a, EXCLAMATION_TYPE b) {
    return a = a & b;
}
// True when every flag of `flag` is set in `set`.
constexpr bool HasFlag(EXCLAMATION_TYPE set, EXCLAMATION_TYPE flag) {
    return (set & flag) == flag && flag != EXCLAMATION_TYPE::NONE;
}
