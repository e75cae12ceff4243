#pragma once
// The desktop game service's own SQLite database ("gameservice.sqlite3" in the data folder):
// local player profiles, the remembered sign-in, each leaderboard's best score per player for
// all time and for the current week, achievements and saved games as blobs.
//
// Nothing here touches the database on the caller's thread. Jobs run in order on a worker
// thread; where threads are not available (the browser build, or Mode::Deferred) they are
// kept and run together, in one transaction, from the next Pump(). Answers come back through
// Pump() on the caller's thread. Every statement binds its values; no text is ever spliced
// into SQL.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/LeaderboardPage.h"

struct sqlite3;

class GameServiceStore {
  public:
    enum class Mode : int32_t { Worker = 0, Deferred = 1 };
    using PERIOD = LeaderboardPeriod;
    using Entry = LeaderboardEntry;
    using Page = LeaderboardPage;

    struct Player {
        int64_t id = 0;
        std::string name;
    };
    struct Achievement {
        std::string id;
        int64_t steps = 0;
        bool unlocked = false;
    };
    struct SaveGame {
        int64_t modified = 0;  // seconds since the epoch (UTC)
        std::string description;
        std::vector<uint8_t> data;
    };

    static constexpr const char* kFileName = "gameservice.sqlite3";

    // path: the database file; ":memory:" for tests.
    explicit GameServiceStore(std::string path, Mode mode = DefaultMode());
    ~GameServiceStore();
    GameServiceStore(const GameServiceStore&) = delete;
    GameServiceStore& operator=(const GameServiceStore&) = delete;

    static Mode DefaultMode();
    // The week a moment belongs to: whole weeks since the Monday before the epoch (UTC).
    static int64_t WeekOf(int64_t unixSeconds);

    // Every call answers on a later Pump(); a failed database answers the failure form
    // (nullopt, false or a page with ok false) and logs once per kind of fault.
    void SignIn(std::string name, std::function<void(std::optional<Player>)> done);
    void RememberedPlayer(std::function<void(std::optional<Player>)> done);
    void Remember(std::optional<int64_t> playerId);
    void Submit(std::string leaderboard, int64_t playerId, int64_t score, int64_t unixSeconds,
                std::function<void(bool)> done = {});
    void Query(std::string leaderboard, PERIOD period, int64_t playerId, int32_t limit,
               int64_t unixSeconds, std::function<void(Page)> done);
    void UnlockAchievement(std::string id, int64_t playerId);
    void IncrementAchievement(std::string id, int64_t playerId, int32_t steps);
    void Achievements(int64_t playerId,
                      std::function<void(std::optional<std::vector<Achievement>>)> done);
    // Opens (creating when absent) the saved game name; answers its modified time.
    void OpenSave(int64_t playerId, std::string name,
                  std::function<void(std::optional<int64_t>)> done);
    void WriteSave(int64_t playerId, std::string name, std::vector<uint8_t> data,
                   std::string description, int64_t unixSeconds, std::function<void(bool)> done);
    void ReadSave(int64_t playerId, std::string name,
                  std::function<void(std::optional<SaveGame>)> done);

    // Runs the answers that are ready. Deferred, it first runs the waiting jobs: at once when
    // someone waits for an answer, else every kDeferredPumps calls, so a stream of score
    // reports costs one transaction now and then rather than a disk write every frame.
    void Pump();
    static constexpr int32_t kDeferredPumps = 30;
    // Waits until every job posted so far has run, then runs the answers (tests, shutdown).
    void Flush();
    // Whether the last job could use the database.
    bool available() const;
    // True once after a damaged database was moved aside and a fresh one started.
    bool TakeRenewedNotice();
    size_t pendingJobs() const;

  private:
    using Job = std::function<void(sqlite3*)>;
    // urgent: someone waits for the answer (deferred mode runs it on the next Pump).
    void Post(Job job, bool urgent = true);
    void Answer(std::function<void()> fn);
    void RunBatch(std::deque<Job>& jobs);
    void RunDeferred(bool now);
    void WorkerLoop();
    sqlite3* Db();
    bool Fail(const char* what);
    bool IsDamaged(sqlite3* db);
    bool Intact(sqlite3* db);
    bool MoveAside();

    std::string m_path;
    Mode m_mode;
    sqlite3* m_db = nullptr;  // touched only where jobs run
    bool m_opened = false;
    bool m_loggedFault = false;
    bool m_movedAside = false;
    bool m_forceDamaged = false;
    bool m_renewed = false;  // guarded by m_mutex

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::deque<Job> m_batch;  // deferred mode: the jobs being run
    std::vector<std::function<void()>> m_answers;
    std::vector<std::function<void()>> m_running;  // the answers being run (reused)
    bool m_busy = false;
    bool m_urgent = false;
    int32_t m_pumpsWaiting = 0;
    bool m_stop = false;
    bool m_available = true;
#ifndef __EMSCRIPTEN__
    std::thread m_worker;
#endif
};
