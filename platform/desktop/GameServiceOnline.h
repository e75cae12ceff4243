#pragma once
// The game service on a server of our own (orrivale-server): the local profile keeps working
// as before (scores, saved games and the local board stay on this machine whatever the
// network does), and everything the server should know goes through an outbox in the same
// database, sent one row at a time through the platform's transport while the device is
// connected and the server answers. The account is made on the first sign-in; its token is
// kept in the data folder, readable by the owner only. The leaderboard screen shows the
// global boards, or this machine's marked offline. Everything runs on the game's thread; the
// transport does the waiting.
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/GameServiceDesktop.h"
#include "platform/desktop/OnlineOutbox.h"
#include "platform/desktop/OnlineTransport.h"
#include "services/IGameService.h"
#include "services/NetworkState.h"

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
    // The server to use: the --server option, else resources/Config/server.json's "url"; ""
    // for none (the local profile).
    static std::string ConfiguredUrl(const std::string& option);

    static constexpr const char* kTokenFile = "online-token";
    static constexpr const char* kSaveVersionFile = "online-save-version";
    // The wait after a send got no answer doubles from the first to the last.
    static constexpr int kFirstRetrySeconds = 2;
    static constexpr int kLastRetrySeconds = 60;

    // dataDir: where the token and the database live ("" : the player's data folder).
    GameServiceOnline(std::unique_ptr<IOnlineTransport> transport, std::string dataDir = {});
    ~GameServiceOnline() override;

    SaveDataValid GetSaveDataValid() const override { return m_local->GetSaveDataValid(); }
    // Also follows the device's network state (NativeManager) from now on.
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
    // Online, achievements are the server's to grant, from verified scores only: a report
    // from the game unlocks nothing, here or there. The local profile keeps those the server
    // granted (see FetchAchievements), for the screen while offline.
    void ReportAchievemnet(const std::string& id) override;
    void ReportAchievemnet(const std::string& id, int32_t step) override;
    // The server's achievements of the player (kept on this machine too, for offline); this
    // machine's when the server cannot be reached.
    void ShowAchievement() override;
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
    // Requests the outbox has made (answered or not): a disconnected device makes none.
    int64_t attempts() const { return m_attempts; }
    GameServiceDesktop& local() { return *m_local; }
    // The device's connectivity: the outbox sends only while connected, and a connect report
    // sends at once. Fed from the device's bridge after Init; tests report to it directly.
    NetworkState& network() { return m_network; }
    // Runs the answers that are ready and sends what is due (every frame, through FramePump).
    void Pump();
    // Sends now (the server may be back) instead of at the next retry.
    void Retry();

  private:
    using Clock = std::chrono::steady_clock;
    void QueueAccount();
    // Puts the live game, at score, in the outbox (once per state of each game).
    void QueueGame(int64_t score);
    void SendNext();
    void FetchBoards(const std::string& id);
    // Asks for the player's achievements; those granted are unlocked in the local profile
    // too. done gets the server's list, or nullopt without an answer.
    void FetchAchievements(std::function<void(std::optional<nlohmann::json>)> done);
    // Runs show (a board, the achievements: what shows the outbox's effect) once what waits in
    // the outbox was sent; at once when nothing waits or the server is being waited on.
    void AfterSending(std::function<void()> show);
    // Runs the show asked for while the outbox was being sent, once it is empty or waits.
    void ShowAfterSending();
    void FollowDevice();
    // Whether the row is finished with (sent, or refused for good).
    bool Settle(const OnlineOutbox::Item& item, const OnlineAnswer& a);
    void Wake();
    std::string ReadToken();
    void WriteToken(const std::string& token);
    int64_t SaveVersion();
    void WriteSaveVersion(int64_t v);
    void Fetch(OnlineRequest request, IOnlineTransport::Done done);
    // A callback that does nothing once this service is gone.
    template <typename F>
    auto Guard(F f) {
        return [alive = std::weak_ptr<bool>(m_alive), f = std::move(f)](auto&&... args) mutable {
            if (alive.lock()) f(std::forward<decltype(args)>(args)...);
        };
    }

    std::string m_dataDir;
    std::unique_ptr<GameServiceDesktop> m_local;
    std::unique_ptr<OnlineOutbox> m_outbox;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    NetworkState m_network;
    uint64_t m_pumpToken = 0;
    bool m_online = false;
    std::string m_lastReplayKey;
    uint64_t m_sentSeed = 0;  // the finished game last put in the outbox
    int64_t m_sentScore = -1;

    bool m_sending = false;       // an outbox row is on its way
    bool m_maybeQueued = true;    // false once the outbox was seen empty, until a new row
    Clock::time_point m_nextTry;  // no send before this (after a send that got no answer)
    int m_retrySeconds = 0;
    int64_t m_attempts = 0;
    std::function<void()> m_afterSend;

    // Last: destroyed first, so no answer runs into a half-destroyed service.
    std::unique_ptr<IOnlineTransport> m_transport;
};
