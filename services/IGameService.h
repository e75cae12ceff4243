#pragma once
// The online game service as the game sees it: sign-in, the leaderboard, achievements and one
// cloud saved game. Each platform supplies one implementation; every call comes from the game
// loop and every completion runs on it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Whether a saved game is open, and its last-modified time (the local time when cleared).
struct SaveDataValid {
    bool isValid = false;
    std::chrono::system_clock::time_point dateTime{};
};

class IGameService {
  public:
    using LoginSubscriber = std::function<void(bool)>;
    using SaveFileSubscriber = std::function<void(const SaveDataValid&)>;
    using Token = uint64_t;

    virtual ~IGameService() = default;

    virtual SaveDataValid GetSaveDataValid() const = 0;
    virtual void Init() = 0;
    virtual Token AddEventChangeLogin(LoginSubscriber subscriber) = 0;
    virtual void RemoveEventChangeLogin(Token subscriber) = 0;
    virtual Token AddEventChangeSaveFile(SaveFileSubscriber subscriber) = 0;
    virtual void RemoveEventChangeSaveFile(Token subscriber) = 0;
    virtual bool IsLogin() const = 0;
    virtual void Login(std::function<void(bool)> actionLoginResult,
                       std::function<void()> onCompleteSaveFile) = 0;
    virtual void Logout() = 0;
    virtual void ReportAchievemnet(const std::string& id) = 0;
    virtual void ReportAchievemnet(const std::string& id, int32_t step) = 0;
    virtual void ShowAchievement() = 0;
    virtual void ReportLeaderboard(int64_t score, const std::string& id) = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void ShowLeaderboard(const std::string& id) = 0;
    virtual void SaveData(std::vector<uint8_t> data,
                          std::function<void(bool)> actionSaveResult) = 0;
    virtual void LoadData(
        std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) = 0;
};
