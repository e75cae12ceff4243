#pragma once
// One leaderboard as a game service answers it and the leaderboard screen shows it: the
// period asked for, the top rows and the asking player's own row. Every platform's service
// fills the same records, so the screens never know which service answered.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class LeaderboardPeriod : int32_t { ALL_TIME = 0, THIS_WEEK = 1 };

struct LeaderboardEntry {
    int64_t rank = 0;
    int64_t playerId = 0;
    std::string name;
    int64_t score = 0;
};

struct LeaderboardPage {
    bool ok = false;
    std::vector<LeaderboardEntry> top;
    std::optional<LeaderboardEntry> player;  // the asking player's own row, when it has one
    int64_t total = 0;
};
