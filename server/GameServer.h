#pragma once
// The HTTP side of the game service: routes, sign-in by bearer token, limits, CORS, one log
// line per request. Holds no game state of its own: everything lives in the store, so any
// number of these processes may serve the same database.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "server/RateLimiter.h"
#include "server/ScoreAchievements.h"
#include "server/ScoreVerifier.h"
#include "server/ServerMetrics.h"
#include "server/ServerOptions.h"
#include "server/ServerStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class GameServer {
  public:
    using Clock = std::function<int64_t()>;  // seconds since the epoch (UTC)

    GameServer(ServerOptions options, std::unique_ptr<ServerStore> store,
               std::unique_ptr<ScoreVerifier> verifier, ScoreAchievements achievements);
    ~GameServer();

    // Binds the address; answers the port (the chosen one for port 0), or -1.
    int Bind();
    // Serves until Stop(); requests already read are answered first.
    bool Serve();
    void Stop();

    // The week a moment belongs to: whole weeks since the Monday before the epoch (UTC), so
    // the weekly board turns over at Monday 00:00 UTC.
    static int64_t WeekOf(int64_t unixSeconds);
    void SetClockForTests(Clock clock) { m_clock = std::move(clock); }

  private:
    struct Auth;
    void Routes();
    bool Limited(const httplib::Request& req, httplib::Response& res, RateLimiter& limiter,
                 const std::string& key);
    std::optional<StoredPlayer> Authenticate(const httplib::Request& req, httplib::Response& res);
    void CreatePlayer(const httplib::Request& req, httplib::Response& res);
    void RenamePlayer(const httplib::Request& req, httplib::Response& res);
    void SubmitScore(const httplib::Request& req, httplib::Response& res);
    void Leaderboard(const httplib::Request& req, httplib::Response& res);
    void Achievements(const httplib::Request& req, httplib::Response& res);
    void LoadSave(const httplib::Request& req, httplib::Response& res);
    void StoreSave(const httplib::Request& req, httplib::Response& res);
    void Health(const httplib::Request& req, httplib::Response& res);
    int64_t Now() const;

    ServerOptions m_options;
    std::unique_ptr<ServerStore> m_store;
    std::unique_ptr<ScoreVerifier> m_verifier;
    ScoreAchievements m_achievements;
    ServerMetrics m_metrics;
    RateLimiter m_perAddress;
    RateLimiter m_perToken;
    RateLimiter m_badToken;
    Clock m_clock;
    int m_listenSocket = -1;  // the listening socket, once bound
    std::unique_ptr<httplib::Server> m_http;
};
