#include "server/SqlServerStore.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <tuple>

// Recounts rank_counts from bests; the levels are RankBuckets::kShifts. In key order, so that
// the rows a rank sums sit side by side on disk.
#define ORRIVALE_RANK_REBUILD                                                                 \
    "DELETE FROM rank_counts;"                                                                \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 0, score, COUNT(*)"      \
    " FROM bests GROUP BY board, score ORDER BY 1, 3;"                                        \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 8, score >> 8, COUNT(*)" \
    " FROM bests GROUP BY board, score >> 8 ORDER BY 1, 3;"                                   \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 16, score >> 16,"        \
    " COUNT(*) FROM bests GROUP BY board, score >> 16 ORDER BY 1, 3;"                         \
    "INSERT INTO rank_counts (board, level, bucket, n) SELECT board, 24, score >> 24,"        \
    " COUNT(*) FROM bests GROUP BY board, score >> 24 ORDER BY 1, 3;"

const char* const SqlServerStore::kRebuildRanks = ORRIVALE_RANK_REBUILD;

namespace {

using P = SqlConnection::Param;

static_assert(RankBuckets::kShifts[0] == 0 && RankBuckets::kShifts[1] == 8 &&
                  RankBuckets::kShifts[2] == 16 && RankBuckets::kShifts[3] == 24,
              "the statements below name the levels");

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
    // 2: the counts behind every rank (see RankBuckets), filled from the bests already kept.
    "CREATE TABLE rank_counts (board BIGINT NOT NULL, level BIGINT NOT NULL,"
    " bucket BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (board, level, "
    "bucket));" ORRIVALE_RANK_REBUILD,
    // 3: the retry keys of account creation (hashed), each until it expires.
    "CREATE TABLE player_keys (key_hash TEXT PRIMARY KEY,"
    " player_id BIGINT NOT NULL REFERENCES players(id), expires BIGINT NOT NULL);"
    "CREATE INDEX player_keys_player ON player_keys (player_id);"
    "CREATE INDEX player_keys_expires ON player_keys (expires);",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == SqlServerStore::kSchemaVersion);

const char* kVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
const char* kReadVersion = "SELECT COALESCE(MAX(version), 0) FROM schema_version";
const char* kWriteVersion = "INSERT INTO schema_version (version) VALUES ($1)";

const char* kInsertPlayer =
    "INSERT INTO players (name, token_hash, created) VALUES ($1, $2, $3) RETURNING id";
// With the last moment its token may still be replaced (0: never).
const char* kPlayerByHash =
    "SELECT p.id, p.name, p.token_hash, (SELECT COALESCE(MAX(k.expires), 0) FROM player_keys k"
    " WHERE k.player_id = p.id) FROM players p WHERE p.token_hash = $1";
const char* kDropOldKeys = "DELETE FROM player_keys WHERE expires <= $1";
const char* kKeyOwner =
    "SELECT k.player_id, p.name FROM player_keys k JOIN players p ON p.id = k.player_id"
    " WHERE k.key_hash = $1 AND k.expires > $2";
const char* kReissue = "UPDATE players SET token_hash = $1 WHERE id = $2";
const char* kKeepKey =
    "INSERT INTO player_keys (key_hash, player_id, expires) VALUES ($1, $2, $3)"
    " ON CONFLICT (key_hash) DO NOTHING RETURNING player_id";
const char* kRename = "UPDATE players SET name = $1 WHERE id = $2";

const char* kScoreByKey = "SELECT score FROM scores WHERE player_id = $1 AND idem = $2";
// A batch's statements, for any number of rows (RowsSql).
const char* kScoresHead = "INSERT INTO scores (player_id, score, idem, created, week) VALUES ";
const char* kScoresTail = " ON CONFLICT (player_id, idem) DO NOTHING RETURNING player_id, idem";
const char* kBestsHead = "INSERT INTO bests (board, player_id, score, at) VALUES ";
const char* kNewBestsTail = " ON CONFLICT (board, player_id) DO NOTHING RETURNING board, player_id";
// Only on rows the batch has locked and found lower.
const char* kRaiseBestsTail =
    " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, at = excluded.at";
const char* kUnlockHead = "INSERT INTO achievements (player_id, id, unlocked) VALUES ";
const char* kUnlockTail = " ON CONFLICT (player_id, id) DO NOTHING";
const char* kCountsHead = "INSERT INTO rank_counts (board, level, bucket, n) VALUES ";
const char* kCountsTail =
    " ON CONFLICT (board, level, bucket) DO UPDATE SET n = rank_counts.n + excluded.n";
constexpr size_t kRowsPerStatement = 64;

// The bests strictly above a score: RankBuckets::BucketsAbove's ranges, one per level.
const char* kCountAbove =
    "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1 AND level = 24"
    " AND bucket > $2) + (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1"
    " AND level = 16 AND bucket > $3 AND bucket < $4) + (SELECT COALESCE(SUM(n), 0) FROM"
    " rank_counts WHERE board = $1 AND level = 8 AND bucket > $5 AND bucket < $6) +"
    " (SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1 AND level = 0"
    " AND bucket > $7 AND bucket < $8)";
const char* kCountBoard =
    "SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE board = $1 AND level = 24";
// How many bests have each score in [$2, $3].
const char* kScoreCounts =
    "SELECT bucket, n FROM rank_counts WHERE board = $1 AND level = 0 AND bucket >= $2"
    " AND bucket <= $3";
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

std::string Substitute(const char* sql, const char* mark, const char* with) {
    std::string out = sql;
    const size_t n = std::char_traits<char>::length(mark);
    for (size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, n, with);
    return out;
}

// Appends one row's parameters.
template <typename... T>
void AddRow(std::vector<P>& params, const T&... values) {
    (params.emplace_back(values), ...);
}

// The text of one statement for `rows` rows of `columns` parameters: head (..), (..) tail.
// Kept for the program's life: connections prepare statements by their text's address.
const char* RowsSql(const char* head, const char* tail, size_t columns, size_t rows) {
    static std::mutex mutex;
    static std::map<std::tuple<const char*, std::string, size_t, size_t>, std::string> texts;
    std::lock_guard lock(mutex);
    std::string& text = texts[{head, tail, columns, rows}];
    if (text.empty()) {
        text = head;
        size_t n = 1;
        for (size_t r = 0; r < rows; ++r) {
            text += r ? ", (" : "(";
            for (size_t c = 0; c < columns; ++c) {
                if (c) text += ", ";
                text += "$" + std::to_string(n++);
            }
            text += ")";
        }
        text += tail;
    }
    return text.c_str();
}

// Runs the rows through statements of head/tail, kRowsPerStatement rows at a time; answers
// the rows they return.
std::vector<std::vector<std::string>> ExecRows(SqlConnection& conn, const char* head,
                                               const char* tail, size_t columns,
                                               const std::vector<P>& params) {
    std::vector<std::vector<std::string>> out;
    const size_t rows = params.size() / columns;
    for (size_t first = 0; first < rows; first += kRowsPerStatement) {
        const size_t n = std::min(kRowsPerStatement, rows - first);
        std::vector<P> part(params.begin() + (ptrdiff_t)(first * columns),
                            params.begin() + (ptrdiff_t)((first + n) * columns));
        auto r = conn.Exec(RowsSql(head, tail, columns, n), part);
        for (auto& row : r.rows) out.push_back(std::move(row));
    }
    return out;
}

// The bests of some players on some boards, locked until the transaction ends ({lock}: the
// database's row lock), in the players' order so that writers lock them in one order.
const char* BestsSql(const std::string& lock, size_t players, size_t boards) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, size_t, size_t>, std::string> texts;
    std::lock_guard guard(mutex);
    std::string& text = texts[{lock, players, boards}];
    if (text.empty()) {
        text = "SELECT board, player_id, score FROM bests WHERE player_id IN (";
        size_t n = 1;
        for (size_t i = 0; i < players; ++i) text += (i ? ", $" : "$") + std::to_string(n++);
        text += ") AND board IN (";
        for (size_t i = 0; i < boards; ++i) text += (i ? ", $" : "$") + std::to_string(n++);
        text += ") ORDER BY player_id, board" + lock;
    }
    return text.c_str();
}

// The number of bests strictly above a score.
int64_t CountAbove(SqlConnection& conn, int64_t board, int64_t score) {
    const RankBuckets::Above a = RankBuckets::BucketsAbove(score);
    return SqlInt(conn.Exec(kCountAbove, {P{board}, P{a.low[3]}, P{a.low[2]}, P{a.high[2]},
                                          P{a.low[1]}, P{a.high[1]}, P{a.low[0]}, P{a.high[0]}})
                      .rows.at(0)
                      .at(0));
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

// Runs f between begin and a commit; rolls back and rethrows on failure.
template <typename F>
auto Within(SqlConnection& conn, void (SqlConnection::*begin)(), F f) {
    (conn.*begin)();
    try {
        auto result = f();
        conn.Commit();
        return result;
    } catch (...) {
        conn.Rollback();
        throw;
    }
}

// Runs f in a write transaction.
template <typename F>
auto InTransaction(SqlConnection& conn, F f) {
    return Within(conn, &SqlConnection::Begin, f);
}

// Runs f on one snapshot of the database, so that counts and rows agree.
template <typename F>
auto InSnapshot(SqlConnection& conn, F f) {
    return Within(conn, &SqlConnection::BeginRead, f);
}

}  // namespace

SqlServerStore::SqlServerStore(std::unique_ptr<SqlDatabase> db, size_t connections, size_t writers)
    : m_db(std::move(db)),
      m_rowLock(m_db->RowLock()),
      m_max(std::max<size_t>(1, connections) + std::max<size_t>(1, writers)) {
    {
        Lease conn(*this);
        Migrate(*conn);
    }
    m_writer = std::make_unique<ScoreWriter>(
        writers, kMaxBatch,
        [this](const std::vector<const ScoreWrite*>& batch) { return StoreBatch(batch); });
}

SqlServerStore::~SqlServerStore() {
    m_writer.reset();  // its queue is stored, on connections of the pool, before the pool goes
}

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
            for (const char* m : kMigrations)
                steps->push_back(Substitute(m, "{key}", m_db->SerialKey()));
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

PlayerCreated SqlServerStore::CreatePlayerUnderKey(const std::string& name,
                                                   const std::string& tokenHash,
                                                   int64_t unixSeconds, const std::string& keyHash,
                                                   int64_t keyExpires) {
    struct KeyTaken {};  // another process made the key's account meanwhile: look again
    Lease conn(*this);
    for (int attempt = 0;; ++attempt) {
        try {
            PlayerCreated made = InTransaction(*conn, [&] {
                conn->Exec(kDropOldKeys, {P{unixSeconds}});
                auto owner = conn->Exec(kKeyOwner, {P{keyHash}, P{unixSeconds}});
                if (!owner.rows.empty()) {
                    PlayerCreated again{SqlInt(owner.rows[0][0]), owner.rows[0][1], true};
                    conn->Exec(kReissue, {P{tokenHash}, P{again.id}});
                    return again;
                }
                auto r = conn->Exec(kInsertPlayer, {P{name}, P{tokenHash}, P{unixSeconds}});
                if (r.rows.empty()) throw StoreError("player not created");
                PlayerCreated first{SqlInt(r.rows[0][0]), name, false};
                if (conn->Exec(kKeepKey, {P{keyHash}, P{first.id}, P{keyExpires}}).rows.empty())
                    throw KeyTaken{};
                return first;
            });
            if (made.retried) {
                std::lock_guard lock(m_playersMutex);
                std::erase_if(m_players, [&](const auto& kv) { return kv.second.id == made.id; });
            }
            return made;
        } catch (const KeyTaken&) {
            if (attempt > 0) throw StoreError("an account key is contended");
        }
    }
}

std::optional<StoredPlayer> SqlServerStore::PlayerByTokenHash(const std::string& tokenHash) {
    {
        std::lock_guard lock(m_playersMutex);
        auto it = m_players.find(tokenHash);
        if (it != m_players.end()) return it->second;
    }
    Lease conn(*this);
    auto r = conn->Exec(kPlayerByHash, {P{tokenHash}});
    if (r.rows.empty()) return std::nullopt;  // unknown hashes are not kept: guesses are many
    StoredPlayer player{SqlInt(r.rows[0][0]), r.rows[0][1], r.rows[0][2]};
    // A retry of the account's creation may still replace this token (in any process).
    if (SqlInt(r.rows[0][3]) > (int64_t)std::time(nullptr)) return player;
    std::lock_guard lock(m_playersMutex);
    if (m_players.size() >= kCachedPlayers) m_players.clear();
    m_players.emplace(tokenHash, player);
    return player;
}

void SqlServerStore::RenamePlayer(int64_t playerId, const std::string& name) {
    Lease conn(*this);
    conn->Exec(kRename, {P{name}, P{playerId}});
    std::lock_guard lock(m_playersMutex);
    for (auto& [hash, player] : m_players)
        if (player.id == playerId) player.name = name;
}

ScoreStored SqlServerStore::SubmitScore(const ScoreWrite& w) {
    return m_writer->Submit(w);
}

std::vector<ScoreStored> SqlServerStore::StoreBatch(const std::vector<const ScoreWrite*>& writes) {
    Lease conn(*this);
    return InTransaction(*conn, [&] { return StoreAll(*conn, writes); });
}

// A few statements for the whole batch, whatever its size: the score rows, the bests they
// raise, the achievements, the rank counts. Rows are written in the players' order (then by
// key), so writers sharing players lock them in one order and never wait in a circle.
std::vector<ScoreStored> SqlServerStore::StoreAll(SqlConnection& conn,
                                                  const std::vector<const ScoreWrite*>& writes) {
    using GameKey = std::pair<int64_t, std::string>;  // player, idempotency key
    using BoardKey = std::pair<int64_t, int64_t>;     // player, board
    auto gameKey = [&](size_t i) {
        return GameKey{writes[i]->playerId, writes[i]->idempotencyKey};
    };

    // The first write of each game is stored; the others in the batch are its retries.
    std::map<GameKey, size_t> first;
    for (size_t i = 0; i < writes.size(); ++i) first.emplace(gameKey(i), i);
    std::vector<P> rows;
    for (const auto& [key, i] : first) {
        const ScoreWrite& w = *writes[i];
        AddRow(rows, w.playerId, w.score, w.idempotencyKey, w.unixSeconds, w.week);
    }
    std::set<GameKey> inserted;
    for (auto& row : ExecRows(conn, kScoresHead, kScoresTail, 5, rows))
        inserted.emplace(SqlInt(row[0]), std::move(row[1]));

    std::vector<ScoreStored> out(writes.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        const GameKey key = gameKey(i);
        const size_t f = first[key];
        if (f != i) {
            out[i] = ScoreStored{true, out[f].score};
        } else if (inserted.count(key)) {
            out[i] = ScoreStored{false, writes[i]->score};
        } else {  // a game stored by an earlier transaction: its first score stands
            auto r = conn.Exec(kScoreByKey, {P{key.first}, P{key.second}});
            out[i] = ScoreStored{true, r.rows.empty() ? writes[i]->score : SqlInt(r.rows[0][0])};
        }
    }

    // The best each board gets from the new games: the highest score, reached first.
    std::map<BoardKey, std::pair<int64_t, int64_t>> want;  // -> score, at
    std::vector<P> unlocks;
    std::set<std::pair<int64_t, std::string>> unlocked;
    for (const auto& [key, i] : first) {
        if (!inserted.count(key)) continue;
        const ScoreWrite& w = *writes[i];
        for (int64_t board : {kAllTime, w.week}) {
            auto [it, fresh] =
                want.emplace(BoardKey{w.playerId, board}, std::pair{w.score, w.unixSeconds});
            auto& [score, at] = it->second;
            if (!fresh && (w.score > score || (w.score == score && w.unixSeconds < at)))
                it->second = {w.score, w.unixSeconds};
        }
        for (const auto& id : w.achievements)
            if (unlocked.emplace(w.playerId, id).second)
                AddRow(unlocks, w.playerId, id, w.unixSeconds);
    }

    RankBuckets::Deltas deltas;
    for (int round = 0; !want.empty(); ++round) {
        // Another process may store a first best for a player between the look and the
        // insert: that insert then stores nothing and the board is looked at again.
        if (round == 3) throw StoreError("bests kept changing under their writer");
        std::set<int64_t> players, boards;
        for (const auto& [key, v] : want) {
            players.insert(key.first);
            boards.insert(key.second);
        }
        std::vector<P> look;
        for (int64_t p : players) look.emplace_back(p);
        for (int64_t b : boards) look.emplace_back(b);
        std::map<BoardKey, int64_t> have;
        for (const auto& row :
             conn.Exec(BestsSql(m_rowLock, players.size(), boards.size()), look).rows)
            have[{SqlInt(row[1]), SqlInt(row[0])}] = SqlInt(row[2]);
        std::vector<P> raise, create;
        for (const auto& [key, v] : want) {
            const auto& [player, board] = key;
            auto it = have.find(key);
            if (it == have.end()) {
                AddRow(create, board, player, v.first, v.second);
            } else if (v.first > it->second) {
                AddRow(raise, board, player, v.first, v.second);
                deltas.Add(board, it->second, -1);
                deltas.Add(board, v.first, 1);
            }
        }
        ExecRows(conn, kBestsHead, kRaiseBestsTail, 4, raise);
        std::set<BoardKey> made;
        for (const auto& row : ExecRows(conn, kBestsHead, kNewBestsTail, 4, create))
            made.emplace(SqlInt(row[1]), SqlInt(row[0]));
        std::map<BoardKey, std::pair<int64_t, int64_t>> again;
        for (const auto& [key, v] : want) {
            if (have.count(key)) continue;
            if (made.count(key))
                deltas.Add(key.second, v.first, 1);
            else
                again.emplace(key, v);
        }
        want.swap(again);
    }
    ExecRows(conn, kUnlockHead, kUnlockTail, 3, unlocks);

    std::vector<P> counts;
    for (const auto& [key, n] : deltas.changes()) {
        if (n == 0) continue;
        const auto& [board, level, bucket] = key;
        AddRow(counts, board, level, bucket, n);
    }
    ExecRows(conn, kCountsHead, kCountsTail, 4, counts);
    return out;
}

int64_t SqlServerStore::RankOf(BoardSpan span, int64_t week, int64_t score) {
    Lease conn(*this);
    return 1 + CountAbove(*conn, Board(span, week), score);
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
    return InSnapshot(*conn, [&]() -> std::vector<BoardRow> {
        auto mine = conn->Exec(kMine, {P{board}, P{playerId}});
        if (mine.rows.empty()) return {};
        const int64_t score = SqlInt(mine.rows[0][0]);
        const int64_t at = SqlInt(mine.rows[0][1]);
        const int64_t rank = 1 + CountAbove(*conn, board, score);
        auto rows = [&](const char* sql) {
            auto r = conn->Exec(sql, {P{board}, P{score}, P{at}, P{playerId}, P{(int64_t)radius}});
            std::vector<BoardRow> out;
            for (auto& row : r.rows)
                out.push_back(BoardRow{0, SqlInt(row[0]), row[1], SqlInt(row[2])});
            return out;
        };
        std::vector<BoardRow> above = rows(kAbove);
        std::vector<BoardRow> below = rows(kBelow);
        // Every score strictly between the window's ends has all its bests in the window, so
        // the counts of the scores in the window give each row's rank from the player's.
        const int64_t low = below.empty() ? score : below.back().score;
        const int64_t high = above.empty() ? score : above.back().score;
        std::map<int64_t, int64_t> count;
        for (const auto& row : conn->Exec(kScoreCounts, {P{board}, P{low}, P{high}}).rows)
            count[SqlInt(row[0])] = SqlInt(row[1]);
        auto rankOf = [&](int64_t s) {
            int64_t r = rank;
            if (s > score) {  // fewer above it: the bests in (score, s]
                for (auto it = count.upper_bound(score); it != count.end() && it->first <= s; ++it)
                    r -= it->second;
            } else if (s < score) {  // more above it: the bests in (s, score]
                for (auto it = count.upper_bound(s); it != count.end() && it->first <= score; ++it)
                    r += it->second;
            }
            return r;
        };
        auto name = conn->Exec(kMyName, {P{playerId}});
        std::vector<BoardRow> out(above.rbegin(), above.rend());
        out.push_back(BoardRow{rank, playerId, name.rows.empty() ? "" : name.rows[0][0], score});
        out.insert(out.end(), below.begin(), below.end());
        for (auto& row : out) row.rank = rankOf(row.score);
        return out;
    });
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
