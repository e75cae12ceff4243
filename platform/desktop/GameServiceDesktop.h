#pragma once
// The game service on desktop and in the browser: a local player profile in place of an online
// account, and the leaderboard, achievements and saved game kept in the service's own database
// beside the preferences (GameServiceStore). "Show" operations open the game's own screens through
// IGameServiceScreens. The "platform" here is the profile sign-in: it stays authenticated
// after Logout, as an online service's own sign-in would, and ends only through SignOut (the
// leaderboard screen's button).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "platform/desktop/GameServiceStore.h"
#include "services/IGameService.h"

class IGameServiceScreens;

class GameServiceDesktop : public IGameService {
  public:
    struct SaveGameHandle {
        int64_t playerId = 0;
        std::string name;
        int64_t modified = 0;
    };

    static constexpr const char* kSaveFileName = "saveFile";
    // Shown once when a damaged leaderboard database was set aside and started afresh.
    static constexpr const char* kRenewedNoticeKey = "normal300";
    static constexpr int32_t kLeaderboardRows = 100;

    // The store in the data folder (in memory when no folder is set).
    GameServiceDesktop();
    explicit GameServiceDesktop(std::unique_ptr<GameServiceStore> store);
    ~GameServiceDesktop() override;

    // The screens it shows, as the game installed them in GameServiceManager (null: none,
    // sign-in can then only resume).
    static IGameServiceScreens* screens();
    // Seconds since the epoch; tests fix the clock (null: the system's).
    static void SetClockForTests(std::function<int64_t()> now);
    static int64_t Now();

    SaveDataValid GetSaveDataValid() const override { return m_saveDataValid; }
    void Init() override;
    Token AddEventChangeLogin(LoginSubscriber subscriber) override;
    void RemoveEventChangeLogin(Token subscriber) override;
    Token AddEventChangeSaveFile(SaveFileSubscriber subscriber) override;
    void RemoveEventChangeSaveFile(Token subscriber) override;
    bool IsLogin() const override;
    void Login(std::function<void(bool)> actionLoginResult,
               std::function<void()> onCompleteSaveFile) override;
    void Logout() override;
    void ReportAchievemnet(const std::string& id) override;
    void ReportAchievemnet(const std::string& id, int32_t step) override;
    void ShowAchievement() override;
    void ReportLeaderboard(int64_t score, const std::string& id) override;
    void ShowLeaderboard() override;
    void ShowLeaderboard(const std::string& id) override;
    void SaveData(std::vector<uint8_t> data, std::function<void(bool)> actionSaveResult) override;
    void LoadData(
        std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) override;

    // The platform's side.
    bool IsAuthenticated() const { return m_player.has_value(); }
    const std::optional<GameServiceStore::Player>& localPlayer() const { return m_player; }
    // Ends the profile sign-in (forgotten for the next start too), then Logout.
    void SignOut();
    const std::optional<SaveGameHandle>& saveGameData() const { return m_saveGameData; }
    GameServiceStore& store() { return *m_store; }
    // Runs finished database answers (every frame, through FramePump).
    void Pump();

  private:
    void Authenticate(bool interactive, std::function<void(bool)> done);
    void FinishAuthenticate(std::optional<GameServiceStore::Player> player);
    void OpenSaveGame(std::function<void()> onComplete);
    void SetValidity(bool isValid, int64_t unixSeconds);
    // A callback that does nothing once this service is gone.
    template <typename F>
    auto Guard(F f) {
        return [alive = std::weak_ptr<bool>(m_alive), f = std::move(f)](auto&&... args) mutable {
            if (alive.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    std::unique_ptr<GameServiceStore> m_store;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    uint64_t m_pumpToken = 0;

    SaveDataValid m_saveDataValid;
    std::optional<SaveGameHandle> m_saveGameData;
    Event<const SaveDataValid&> eventChangeSaveFile;
    Event<bool> eventChangeLogin;
    bool m_isLogin = false;

    std::optional<GameServiceStore::Player> m_player;
    bool m_authenticating = false;
    std::vector<std::function<void(bool)>> m_waitingAuth;
};
