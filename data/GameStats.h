#pragma once
// The player's statistics across games: games played, best, the last 50 scores, lines,
// best combo, perfect clears, constellations completed and time played. Counted as the game
// goes, stored under "ORRIVALE_STATS" with the rest of the progress and at each game end.
#include <cstdint>
#include <deque>
#include <string>

class GameStats {
  public:
    // The player's; a plain GameStats is a free record (tests, the statistics screen's copy).
    static GameStats& Instance();

    static constexpr size_t kRecentGames = 50;

    void Load();
    void Save() const;

    void AddPlacement(int32_t lines, int32_t combo, bool perfect);
    void AddConstellation() { ++constellations; }
    void AddPlayTime(double seconds);
    void AddGame(int64_t score);

    // Average of the recent scores; 0 before the first game.
    double RecentAverage() const;

    std::string ToJson() const;
    // False (and nothing changed) for text that is not a stored statistics record.
    bool FromJson(const std::string& text);

    int64_t gamesPlayed = 0;
    int64_t best = 0;
    std::deque<int64_t> recentScores;  // oldest first
    int64_t totalLines = 0;
    int32_t bestCombo = 0;
    int64_t perfectClears = 0;
    int64_t constellations = 0;
    double secondsPlayed = 0;
};
