#pragma once
// A replay scenario: the game's figures and board before the first step, then the drops.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GameEnums.h"

struct ScenarioSlot {
    int32_t block = 0;  // position in the shape list
    int32_t tileType = 1;
    std::vector<std::pair<int32_t, int32_t>> coins;  // (tile index, coin type)
    std::vector<int32_t> stars;                      // tile indexes
};

struct ScenarioStep {
    int32_t slot = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Replaces the three slots before the drop; nullopt entries are empty slots.
    std::optional<std::array<std::optional<ScenarioSlot>, 3>> tray;
};

struct Scenario {
    int64_t seed = 0;
    int32_t coin = 0;
    int32_t combo = 0;
    int32_t putCount = 0;
    int64_t score = 0;
    GAME_STATE state = GAME_STATE::PLAY_FIRST;
    std::vector<std::string> board;  // 8 rows, y = 7 first; empty: an empty board
    std::vector<std::array<int32_t, 3>> boardCoins;
    std::vector<std::array<int32_t, 2>> boardStars;
    std::vector<ScenarioStep> steps;

    // Longest scenario file read; anything longer is refused.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    // Parses and checks against the loaded shape list; nothing (and a reason) when unsound.
    static std::optional<Scenario> Parse(const std::string& text, size_t blockCount,
                                         std::string& error);
};
