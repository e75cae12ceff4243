#pragma once
// The game service on a server of our own (orrivale-server): the local profile keeps working
// as before (scores, saved games and the local board stay on this machine whatever the
// network does), and everything the server should know goes through an outbox in the same
// database, sent in order from a worker thread when the server answers. The account is made
// on the first sign-in; its token is kept in the data folder, readable by the owner only. The
// leaderboard screen shows the global boards, or this machine's marked offline.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/GameServiceDesktop.h"
#include "platform/desktop/OnlineOutbox.h"
#include "services/IGameService.h"

class GameServiceOnline : public IGameService {
  public:
    struct Replay {
        std::string id;    // the game's own id: its retries count once
        std::string json;  // the replay as the server's verifier reads it
    };
    // The live game's replay so far (nullopt: nothing to send); by default the record the
    // live game keeps (IngameData::replay). Tests set their own.
    using ReplaySource = std::function<std::optional<Replay>()>;
    static void SetReplaySource(ReplaySource source);

    static constexpr const char* kTokenFile = "online-token";
    static constexpr const char* kSaveVersionFile = "online-save-version";

    // baseUrl: "http://host:port" or "https://host"; dataDir: where the token and the
    // database live ("" : the player's data folder).
    GameServiceOnline(std::string baseUrl, std::string dataDir = {});
    ~GameServiceOnline() override;

    SaveDataValid GetSaveDataValid() const override { return m_local->GetSaveDataValid(); }
    void Init() override;
    Token AddEventChangeLogin(LoginSubscriber s) override {
        return m_local->AddEventChangeLogin(s);
    }
    void RemoveEventChangeLogin(Token s) override { m_local->RemoveEventChangeLogin(s); }
    Token AddEventChangeSaveFile(SaveFileSubscriber s) override {
        return m_local->AddEventChangeSaveFile(s);
    }
    void RemoveEventChangeSaveFile(Token s) override { m_local->RemoveEventChangeSaveFile(s); }
    bool IsLogin() const override { return m_local->IsLogin(); }
    void Login(std::function<void(bool)> actionLoginResult,
               std::function<void()> onCompleteSaveFile) override;
    void Logout() override { m_local->Logout(); }
    void ReportAchievemnet(const std::string& id) override { m_local->ReportAchievemnet(id); }
    void ReportAchievemnet(const std::string& id, int32_t step) override {
        m_local->ReportAchievemnet(id, step);
    }
    void ShowAchievement() override { m_local->ShowAchievement(); }
    void ReportLeaderboard(int64_t score, const std::string& id) override;
    void ShowLeaderboard() override;
    void ShowLeaderboard(const std::string& id) override;
    void SaveData(std::vector<uint8_t> data, std::function<void(bool)> actionSaveResult) override;
    void LoadData(
        std::function<void(bool, std::optional<std::vector<uint8_t>>)> actionLoadResult) override;

    // Whether the last exchange with the server got an answer.
    bool online() const { return m_online; }
    bool hasAccount();
    int64_t pending() { return m_outbox->Count(); }
    GameServiceDesktop& local() { return *m_local; }
    // Runs the answers that are ready (every frame, through FramePump).
    void Pump();
    // Wakes the worker now (the server may be back) instead of at its next retry.
    void Retry();

  private:
    struct Http;
    void QueueAccount();
    // Puts the live game, at score, in the outbox (once per state of each game).
    void QueueGame(int64_t score);
    void WorkerLoop();
    // Sends one row; false when it must wait (no answer, no account yet, asked to slow down).
    bool Send(const OnlineOutbox::Item& item);
    void Post(std::function<void()> answer);
    std::string ReadToken();
    void WriteToken(const std::string& token);
    int64_t SaveVersion();
    void WriteSaveVersion(int64_t v);

    std::string m_baseUrl;
    std::string m_dataDir;
    std::unique_ptr<GameServiceDesktop> m_local;
    std::unique_ptr<OnlineOutbox> m_outbox;
    std::unique_ptr<Http> m_http;  // used on the worker only
    uint64_t m_pumpToken = 0;
    std::atomic<bool> m_online{false};
    std::string m_lastReplayKey;
    uint64_t m_sentSeed = 0;  // the finished game last put in the outbox
    int64_t m_sentScore = -1;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;  // reads for the screens, before the outbox
    std::vector<std::function<void()>> m_answers;
    bool m_kick = false;
    bool m_stop = false;
    std::thread m_worker;
};
