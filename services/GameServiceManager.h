#pragma once
// The game's one access point to the online game service: forwards every operation to the
// platform's IGameService. Init creates that service (the platform's, unless a test installed a
// factory of its own) and starts it; before Init, and on a platform without a service, every
// operation is a logged no-op.
#include <functional>
#include <memory>

#include "services/IGameService.h"

class IGameServiceScreens;

class GameServiceManager {
  public:
    using SaveDataValid = ::SaveDataValid;
    using Factory = std::function<std::unique_ptr<IGameService>()>;

    static GameServiceManager& Instance();
    // Ends the service (its pending writes land first); the next Instance starts afresh.
    static void Shutdown();
    static void ResetForTests();
    // Which implementation Init creates (null: this platform's own). Cleared by ResetForTests.
    static void SetServiceFactory(Factory factory);
    // This platform's implementation (Platform::Install); kept across ResetForTests.
    static void SetPlatformFactory(Factory factory);
    // The game's own screens, for services that show none of their own (null: none).
    static void SetScreens(IGameServiceScreens* screens);
    static IGameServiceScreens* screens();

    SaveDataValid GetSaveDataValid() const;
    void Init();
    IGameService::Token AddEventChangeLogin(IGameService::LoginSubscriber subscriber);
    void RemoveEventChangeLogin(IGameService::Token subscriber);
    IGameService::Token AddEventChangeSaveFile(IGameService::SaveFileSubscriber subscriber);
    void RemoveEventChangeSaveFile(IGameService::Token subscriber);
    bool IsLogin() const;
    void Login(std::function<void(bool)> actionLoginResult = {},
               std::function<void()> onCompleteSaveFile = {});
    void Logout();
    void ReportAchievemnet(const std::string& id);
    void ReportAchievemnet(const std::string& id, int32_t step);
    void ShowAchievement();
    void ReportLeaderboard(int64_t score, const std::string& id);
    void ShowLeaderboard();
    void ShowLeaderboard(const std::string& id);
    void SaveData(std::vector<uint8_t> data, std::function<void(bool)> actionSaveResult);
    void LoadData(std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult);

    std::unique_ptr<IGameService> gameService;

  private:
    bool Ready(const char* operation) const;
};
