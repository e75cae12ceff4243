#pragma once
// The game's own screens for the desktop game service: the sign-in prompt and the
// leaderboard / achievements popup, opened through UIManager.
#include "services/IGameServiceScreens.h"

class GameServiceScreens : public IGameServiceScreens {
  public:
    static GameServiceScreens& Instance();

    void ShowSignIn(std::string suggested,
                    std::function<void(std::optional<std::string>)> done) override;
    void ShowLeaderboard(LeaderboardScreenData data, std::function<void()> onSignOut) override;
    void ShowAchievements(AchievementScreenData data) override;
    void ShowNotice(const std::string& key) override;
};
