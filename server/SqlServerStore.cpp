#include "server/SqlServerStore.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

using P = SqlConnection::Param;

// The schema, step by step; a step is never edited once shipped, a change is a new step.
// {key} stands for the database's auto-numbered key type.
const char* const kMigrations[] = {
    // 1: players, scores with their retry keys, the bests of every board, achievements,
    // saved games.
    "CREATE TABLE players (id {key}, name TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE,"
    " created BIGINT NOT NULL);"
    "CREATE TABLE scores (id {key}, player_id BIGINT NOT NULL REFERENCES players(id),"
    " score BIGINT NOT NULL, idem TEXT NOT NULL, created BIGINT NOT NULL, week BIGINT NOT NULL,"
    " UNIQUE (player_id, idem));"
    "CREATE TABLE bests (board BIGINT NOT NULL, player_id BIGINT NOT NULL REFERENCES players(id),"
    " score BIGINT NOT NULL, at BIGINT NOT NULL, PRIMARY KEY (board, player_id));"
    "CREATE INDEX bests_rank ON bests (board, score DESC, at, player_id);"
    "CREATE TABLE achievements (player_id BIGINT NOT NULL REFERENCES players(id),"
    " id TEXT NOT NULL, unlocked BIGINT NOT NULL, PRIMARY KEY (player_id, id));"
    "CREATE TABLE savegames (player_id BIGINT PRIMARY KEY REFERENCES players(id),"
    " version BIGINT NOT NULL, data TEXT NOT NULL, modified BIGINT NOT NULL);",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == SqlServerStore::kSchemaVersion);

const char* kVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
const char* kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
const char* kWriteVersion = "INSERT INTO schema_version (version) VALUES ($1)";

const char* kInsertPlayer =
    "INSERT INTO players (name, token_hash, created) VALUES ($1, $2, $3) RETURNING id";
const char* kPlayerByHash = "SELECT id, name, token_hash FROM players WHERE token_hash = $1";
const char* kRename = "UPDATE players SET name = $1 WHERE id = $2";

const char* kInsertScore =
    "INSERT INTO scores (player_id, score, idem, created, week) VALUES ($1, $2, $3, $4, $5)"
    " ON CONFLICT (player_id, idem) DO NOTHING";
const char* kScoreByKey = "SELECT score FROM scores WHERE player_id = $1 AND idem = $2";
const char* kRaiseBest =
    "INSERT INTO bests (board, player_id, score, at) VALUES ($1, $2, $3, $4)"
    " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, at = excluded.at"
    " WHERE excluded.score > bests.score";
const char* kUnlock =
    "INSERT INTO achievements (player_id, id, unlocked) VALUES ($1, $2, $3)"
    " ON CONFLICT (player_id, id) DO NOTHING";

const char* kCountAbove = "SELECT COUNT(*) FROM bests WHERE board = $1 AND score > $2";
const char* kCountBoard = "SELECT COUNT(*) FROM bests WHERE board = $1";
const char* kTop =
    "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = $1 ORDER BY b.score DESC, b.at, b.player_id LIMIT $2";
const char* kMine = "SELECT score, at FROM bests WHERE board = $1 AND player_id = $2";
const char* kMyName = "SELECT name FROM players WHERE id = $1";
// The rows ranked just before and just after (score, at, player_id), nearest first.
const char* kAbove =
    "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = $1 AND b.score >= $2 AND NOT (b.score = $2 AND (b.at > $3 OR"
    " (b.at = $3 AND b.player_id >= $4))) ORDER BY b.score, b.at DESC, b.player_id DESC"
    " LIMIT $5";
const char* kBelow =
    "SELECT b.player_id, p.name, b.score FROM bests b JOIN players p ON p.id = b.player_id"
    " WHERE b.board = $1 AND b.score <= $2 AND NOT (b.score = $2 AND (b.at < $3 OR"
    " (b.at = $3 AND b.player_id <= $4))) ORDER BY b.score DESC, b.at, b.player_id LIMIT $5";

const char* kAchievements =
    "SELECT id FROM achievements WHERE player_id = $1 ORDER BY unlocked, id";

const char* kLoadSave = "SELECT version, data, modified FROM savegames WHERE player_id = $1";
const char* kFirstSave =
    "INSERT INTO savegames (player_id, version, data, modified) VALUES ($1, 1, $2, $3)"
    " ON CONFLICT (player_id) DO NOTHING";
const char* kNextSave =
    "UPDATE savegames SET version = $1, data = $2, modified = $3 WHERE player_id = $4 AND"
    " version = $5";

int64_t Board(BoardSpan span, int64_t week) {
    return span == BoardSpan::ALL ? SqlServerStore::kAllTime : week;
}

std::string WithKey(const char* sql, const char* key) {
    std::string out = sql;
    for (size_t at; (at = out.find("{key}")) != std::string::npos;) out.replace(at, 5, key);
    return out;
}

}  // namespace

class SqlServerStore::Lease {
  public:
    explicit Lease(SqlServerStore& store) : m_store(store), m_conn(store.Acquire()) {}
    ~Lease() {
        // A connection that failed may be broken: it is closed, and the pool opens a new one.
        if (std::uncaught_exceptions() == m_exceptions)
            m_store.Release(std::move(m_conn));
        else
            m_store.Release(nullptr);
    }
    SqlConnection* operator->() { return m_conn.get(); }
    SqlConnection& operator*() { return *m_conn; }

  private:
    SqlServerStore& m_store;
    std::unique_ptr<SqlConnection> m_conn;
    int m_exceptions = std::uncaught_exceptions();
};

namespace {

// Runs f in a write transaction; rolls back and rethrows on failure.
template <typename F>
auto InTransaction(SqlConnection& conn, F f) {
    conn.Begin();
    try {
        auto result = f();
        conn.Commit();
        return result;
    } catch (...) {
        conn.Rollback();
        throw;
    }
}

}  // namespace

SqlServerStore::SqlServerStore(std::unique_ptr<SqlDatabase> db, size_t connections)
    : m_db(std::move(db)), m_max(std::max<size_t>(1, connections)) {
    Lease conn(*this);
    Migrate(*conn);
}

SqlServerStore::~SqlServerStore() = default;

std::unique_ptr<SqlConnection> SqlServerStore::Acquire() {
    {
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [&] { return !m_idle.empty() || m_open < m_max; });
        if (!m_idle.empty()) {
            auto conn = std::move(m_idle.back());
            m_idle.pop_back();
            return conn;
        }
        ++m_open;
    }
    try {
        return m_db->Connect();
    } catch (...) {
        Release(nullptr);
        throw;
    }
}

void SqlServerStore::Release(std::unique_ptr<SqlConnection> conn) {
    std::lock_guard lock(m_mutex);
    if (conn)
        m_idle.push_back(std::move(conn));
    else
        --m_open;
    m_free.notify_one();
}

void SqlServerStore::Migrate(SqlConnection& conn) {
    // Kept for the program's life: connections prepare statements by their text's address.
    static std::map<std::string, std::vector<std::string>> scripts;
    static std::mutex scriptsMutex;
    std::vector<std::string>* steps;
    {
        std::lock_guard lock(scriptsMutex);
        steps = &scripts[m_db->Kind()];
        if (steps->empty())
            for (const char* m : kMigrations) steps->push_back(WithKey(m, m_db->SerialKey()));
    }
    InTransaction(conn, [&] {
        conn.LockForMigration();
        conn.Script(kVersionTable);
        int64_t have = SqlInt(conn.Exec(kReadVersion).rows.at(0).at(0));
        for (int64_t v = have; v < kSchemaVersion; ++v) {
            conn.Script((*steps)[v]);
            conn.Exec(kWriteVersion, {P{v + 1}});
        }
        return 0;
    });
}

int32_t SqlServerStore::SchemaVersion() {
    Lease conn(*this);
    return (int32_t)SqlInt(conn->Exec(kReadVersion).rows.at(0).at(0));
}

int64_t SqlServerStore::CreatePlayer(const std::string& name, const std::string& tokenHash,
                                     int64_t unixSeconds) {
    Lease conn(*this);
    auto r = conn->Exec(kInsertPlayer, {P{name}, P{tokenHash}, P{unixSeconds}});
    if (r.rows.empty()) throw StoreError("player not created");
    return SqlInt(r.rows[0][0]);
}

std::optional<StoredPlayer> SqlServerStore::PlayerByTokenHash(const std::string& tokenHash) {
    Lease conn(*this);
    auto r = conn->Exec(kPlayerByHash, {P{tokenHash}});
    if (r.rows.empty()) return std::nullopt;
    return StoredPlayer{SqlInt(r.rows[0][0]), r.rows[0][1], r.rows[0][2]};
}

void SqlServerStore::RenamePlayer(int64_t playerId, const std::string& name) {
    Lease conn(*this);
    conn->Exec(kRename, {P{name}, P{playerId}});
}

ScoreStored SqlServerStore::SubmitScore(const ScoreWrite& w) {
    Lease conn(*this);
    return InTransaction(*conn, [&] {
        auto ins = conn->Exec(kInsertScore, {P{w.playerId}, P{w.score}, P{w.idempotencyKey},
                                             P{w.unixSeconds}, P{w.week}});
        if (ins.affected == 0) {
            auto r = conn->Exec(kScoreByKey, {P{w.playerId}, P{w.idempotencyKey}});
            return ScoreStored{true, r.rows.empty() ? w.score : SqlInt(r.rows[0][0])};
        }
        for (int64_t board : {kAllTime, w.week})
            conn->Exec(kRaiseBest, {P{board}, P{w.playerId}, P{w.score}, P{w.unixSeconds}});
        for (const auto& id : w.achievements)
            conn->Exec(kUnlock, {P{w.playerId}, P{id}, P{w.unixSeconds}});
        return ScoreStored{false, w.score};
    });
}

int64_t SqlServerStore::RankOf(BoardSpan span, int64_t week, int64_t score) {
    Lease conn(*this);
    return 1 + SqlInt(conn->Exec(kCountAbove, {P{Board(span, week)}, P{score}}).rows.at(0).at(0));
}

std::vector<BoardRow> SqlServerStore::Top(BoardSpan span, int64_t week, int32_t limit) {
    Lease conn(*this);
    auto r = conn->Exec(kTop, {P{Board(span, week)}, P{(int64_t)limit}});
    std::vector<BoardRow> out;
    out.reserve(r.rows.size());
    for (size_t i = 0; i < r.rows.size(); ++i) {
        BoardRow row{(int64_t)i + 1, SqlInt(r.rows[i][0]), r.rows[i][1], SqlInt(r.rows[i][2])};
        if (i > 0 && row.score == out.back().score) row.rank = out.back().rank;  // a tie
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<BoardRow> SqlServerStore::Around(BoardSpan span, int64_t week, int64_t playerId,
                                             int32_t radius) {
    Lease conn(*this);
    const int64_t board = Board(span, week);
    auto mine = conn->Exec(kMine, {P{board}, P{playerId}});
    if (mine.rows.empty()) return {};
    const int64_t score = SqlInt(mine.rows[0][0]);
    const int64_t at = SqlInt(mine.rows[0][1]);
    std::map<int64_t, int64_t> rankOf;  // score -> rank, each asked once
    auto rank = [&](int64_t s) {
        auto it = rankOf.find(s);
        if (it != rankOf.end()) return it->second;
        int64_t r = 1 + SqlInt(conn->Exec(kCountAbove, {P{board}, P{s}}).rows.at(0).at(0));
        rankOf.emplace(s, r);
        return r;
    };
    auto rows = [&](const char* sql) {
        auto r = conn->Exec(sql, {P{board}, P{score}, P{at}, P{playerId}, P{(int64_t)radius}});
        std::vector<BoardRow> out;
        for (auto& row : r.rows) {
            int64_t s = SqlInt(row[2]);
            out.push_back(BoardRow{rank(s), SqlInt(row[0]), row[1], s});
        }
        return out;
    };
    std::vector<BoardRow> above = rows(kAbove);
    std::vector<BoardRow> below = rows(kBelow);
    auto name = conn->Exec(kMyName, {P{playerId}});
    std::vector<BoardRow> out(above.rbegin(), above.rend());
    out.push_back(BoardRow{rank(score), playerId, name.rows.empty() ? "" : name.rows[0][0], score});
    out.insert(out.end(), below.begin(), below.end());
    return out;
}

int64_t SqlServerStore::PlayerCount(BoardSpan span, int64_t week) {
    Lease conn(*this);
    return SqlInt(conn->Exec(kCountBoard, {P{Board(span, week)}}).rows.at(0).at(0));
}

std::vector<std::string> SqlServerStore::Achievements(int64_t playerId) {
    Lease conn(*this);
    std::vector<std::string> out;
    for (auto& row : conn->Exec(kAchievements, {P{playerId}}).rows) out.push_back(row[0]);
    return out;
}

std::optional<StoredSave> SqlServerStore::LoadSave(int64_t playerId) {
    Lease conn(*this);
    auto r = conn->Exec(kLoadSave, {P{playerId}});
    if (r.rows.empty()) return std::nullopt;
    return StoredSave{SqlInt(r.rows[0][0]), r.rows[0][1], SqlInt(r.rows[0][2])};
}

SaveOutcome SqlServerStore::StoreSave(int64_t playerId, int64_t baseVersion,
                                      const std::string& data, int64_t unixSeconds) {
    Lease conn(*this);
    return InTransaction(*conn, [&] {
        // The write lands only on the version it was made from: a stale copy never
        // overwrites a newer one.
        auto w = baseVersion == 0
                     ? conn->Exec(kFirstSave, {P{playerId}, P{data}, P{unixSeconds}})
                     : conn->Exec(kNextSave, {P{baseVersion + 1}, P{data}, P{unixSeconds},
                                              P{playerId}, P{baseVersion}});
        if (w.affected == 1) return SaveOutcome{true, {baseVersion + 1, data, unixSeconds}};
        auto r = conn->Exec(kLoadSave, {P{playerId}});
        SaveOutcome out;
        if (!r.rows.empty())
            out.current = StoredSave{SqlInt(r.rows[0][0]), r.rows[0][1], SqlInt(r.rows[0][2])};
        return out;
    });
}
