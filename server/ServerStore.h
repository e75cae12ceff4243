#pragma once
// Everything the game server keeps: players with their token hashes, verified scores with each
// player's best for all time and per week, unlocked achievements and one saved game per
// player. One interface, two databases (SQLite for one machine, PostgreSQL for many server
// processes) with the same tables and migrations. Every method may throw StoreError; the
// server answers that as "storage unavailable" and keeps running.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class BoardSpan : int32_t { ALL = 0, WEEK = 1 };

struct StoredPlayer {
    int64_t id = 0;
    std::string name;
    std::string tokenHash;  // hex SHA-256 of the bearer token
};

struct PlayerCreated {
    int64_t id = 0;
    std::string name;
    bool retried = false;  // the key had made this account already
};

struct BoardRow {
    int64_t rank = 0;
    int64_t playerId = 0;
    std::string name;
    int64_t score = 0;
};

struct ScoreWrite {
    int64_t playerId = 0;
    int64_t score = 0;
    // Scopes retries: a second write with the same key for the same player stores nothing.
    std::string idempotencyKey;
    int64_t unixSeconds = 0;
    int64_t week = 0;
    std::vector<std::string> achievements;  // unlocked by this score
};

struct ScoreStored {
    bool duplicate = false;
    int64_t score = 0;  // the score stored under the key (the first write's on a retry)
};

struct StoredSave {
    int64_t version = 0;
    std::string data;
    int64_t modified = 0;
};

struct SaveOutcome {
    bool stored = false;
    StoredSave current;  // the new copy when stored, the newer one when refused
};

class ServerStore {
  public:
    virtual ~ServerStore() = default;
    virtual const char* Kind() const = 0;
    virtual int32_t SchemaVersion() = 0;

    virtual int64_t CreatePlayer(const std::string& name, const std::string& tokenHash,
                                 int64_t unixSeconds) = 0;
    // An account made under a retry key (keyHash: its hash; the key itself is never kept),
    // kept until keyExpires. The same key again before then makes no second account: it
    // answers the first one, which from then on signs in with tokenHash only (the token
    // handed out before stops working: it may never have reached its player).
    virtual PlayerCreated CreatePlayerUnderKey(const std::string& name,
                                               const std::string& tokenHash, int64_t unixSeconds,
                                               const std::string& keyHash, int64_t keyExpires) = 0;
    // May answer from a cache: the name can lag a rename made by another process. An account
    // whose retry key still lives is never cached (its token may still be replaced).
    virtual std::optional<StoredPlayer> PlayerByTokenHash(const std::string& tokenHash) = 0;
    virtual void RenamePlayer(int64_t playerId, const std::string& name) = 0;

    // One transaction: the score row, both bests and the achievements, or nothing.
    virtual ScoreStored SubmitScore(const ScoreWrite& write) = 0;
    // Standard competition rank of a score: 1 + the bests strictly above it.
    virtual int64_t RankOf(BoardSpan span, int64_t week, int64_t score) = 0;
    virtual std::vector<BoardRow> Top(BoardSpan span, int64_t week, int32_t limit) = 0;
    // The player's row with up to radius rows either side (empty when the player has none).
    virtual std::vector<BoardRow> Around(BoardSpan span, int64_t week, int64_t playerId,
                                         int32_t radius) = 0;
    virtual int64_t PlayerCount(BoardSpan span, int64_t week) = 0;

    virtual std::vector<std::string> Achievements(int64_t playerId) = 0;

    virtual std::optional<StoredSave> LoadSave(int64_t playerId) = 0;
    // Stored only when baseVersion is the current version (0: none yet); the new version is
    // baseVersion + 1.
    virtual SaveOutcome StoreSave(int64_t playerId, int64_t baseVersion, const std::string& data,
                                  int64_t unixSeconds) = 0;
};
