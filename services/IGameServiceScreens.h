#pragma once
// What a game service without screens of its own (the local one on desktop and in the
// browser) shows the player, drawn by the game's own screens: the sign-in prompt, the
// leaderboard and the achievements. The service hands finished data over; the screens never
// reach its storage.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/LeaderboardPage.h"

struct LeaderboardScreenData {
    std::string leaderboardId;
    bool signedIn = false;
    std::string playerName;
    LeaderboardPage allTime;
    LeaderboardPage thisWeek;
};

struct AchievementScreenRow {
    std::string id;
    int64_t score = 0;  // the threshold the achievement names (0 when not in the table)
    bool unlocked = false;
};

struct AchievementScreenData {
    bool ok = false;
    bool signedIn = false;
    std::vector<AchievementScreenRow> rows;
};

class IGameServiceScreens {
  public:
    virtual ~IGameServiceScreens() = default;
    // Asks for a player name (suggested pre-filled); answers it, or nullopt when cancelled.
    virtual void ShowSignIn(std::string suggested,
                            std::function<void(std::optional<std::string>)> done) = 0;
    // onSignOut ends the local player's sign-in (offered while signed in).
    virtual void ShowLeaderboard(LeaderboardScreenData data, std::function<void()> onSignOut) = 0;
    virtual void ShowAchievements(AchievementScreenData data) = 0;
    // A short line on screen, by translation key.
    virtual void ShowNotice(const std::string& key) { (void)key; }
};
