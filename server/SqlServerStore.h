#pragma once
// The store on either SQL database: the same tables, the same statements and the same
// migrations; a small pool of connections shared by the server's threads.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/RankBuckets.h"
#include "server/ScoreWriter.h"
#include "server/ServerStore.h"
#include "server/SqlDatabase.h"

class SqlServerStore : public ServerStore {
  public:
    // Opens the first connection and brings the schema up to date (throws StoreError).
    // connections serve reads; each of the writers stores queued scores on one more.
    SqlServerStore(std::unique_ptr<SqlDatabase> db, size_t connections, size_t writers = 1);
    ~SqlServerStore() override;

    static constexpr int32_t kSchemaVersion = 3;
    // The most scores one transaction stores.
    static constexpr size_t kMaxBatch = 256;
    // The most signed-in players kept in memory (then the cache starts again).
    static constexpr size_t kCachedPlayers = 200000;
    // Recounts the rank structure from the bests (after bests were written outside the store).
    static const char* const kRebuildRanks;
    // The all-time board's key in the bests table; weeks are their own numbers (>= 0).
    static constexpr int64_t kAllTime = -1;

    const char* Kind() const override { return m_db->Kind(); }
    int32_t SchemaVersion() override;
    int64_t CreatePlayer(const std::string& name, const std::string& tokenHash,
                         int64_t unixSeconds) override;
    PlayerCreated CreatePlayerUnderKey(const std::string& name, const std::string& tokenHash,
                                       int64_t unixSeconds, const std::string& keyHash,
                                       int64_t keyExpires) override;
    std::optional<StoredPlayer> PlayerByTokenHash(const std::string& tokenHash) override;
    void RenamePlayer(int64_t playerId, const std::string& name) override;
    ScoreStored SubmitScore(const ScoreWrite& write) override;
    int64_t RankOf(BoardSpan span, int64_t week, int64_t score) override;
    std::vector<BoardRow> Top(BoardSpan span, int64_t week, int32_t limit) override;
    std::vector<BoardRow> Around(BoardSpan span, int64_t week, int64_t playerId,
                                 int32_t radius) override;
    int64_t PlayerCount(BoardSpan span, int64_t week) override;
    std::vector<std::string> Achievements(int64_t playerId) override;
    std::optional<StoredSave> LoadSave(int64_t playerId) override;
    SaveOutcome StoreSave(int64_t playerId, int64_t baseVersion, const std::string& data,
                          int64_t unixSeconds) override;

  private:
    class Lease;
    std::unique_ptr<SqlConnection> Acquire();
    void Release(std::unique_ptr<SqlConnection> conn);
    void Migrate(SqlConnection& conn);
    std::vector<ScoreStored> StoreBatch(const std::vector<const ScoreWrite*>& writes);
    std::vector<ScoreStored> StoreAll(SqlConnection& conn,
                                      const std::vector<const ScoreWrite*>& writes);

    std::unique_ptr<SqlDatabase> m_db;
    const std::string m_rowLock;  // what locks the rows a SELECT reads
    size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    size_t m_open = 0;
    // Token hashes already seen: a token never changes owner, so most requests sign in
    // without asking the database. Only accounts whose token can no longer be replaced.
    std::mutex m_playersMutex;
    std::unordered_map<std::string, StoredPlayer> m_players;
    std::unique_ptr<ScoreWriter> m_writer;  // last: it stops first
};
