/*
 * Runs SQL for the store on a SQLite file, giving out rows as text. Connect opens a new handle on
 * the same path for each call, and every handle keeps its own prepared statements. Exec binds,
 * steps and resets one of these, while scripts and transaction control go straight to
 * sqlite3_exec. Handles are opened without SQLite's own mutex, so one connection must not be used
 * by two threads at once.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <charconv>
#include <unordered_map>

// Empty or non-numeric text gives 0, and so does a number too large for 64 bits; "12ab" gives 12,
// as parsing stops at the first non-digit.
int64_t SqlInt(const std::string& text) {
    int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

namespace {

class SqliteConnection : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            // A failed open can still leave a handle to free, and the destructor won't run after a
            // throw here. The message is copied first because it belongs to the handle.
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StoreError("sqlite open: " + why);
        }
        sqlite3_busy_timeout(m_db, 10000);
        // FULL: an acknowledged score survives the machine losing power, not only a killed
        // process.
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
            char* err = nullptr;
            if (sqlite3_exec(m_db, pragma, nullptr, nullptr, &err) != SQLITE_OK) {
                std::string why = err ? err : "?";
                sqlite3_free(err);
                Close();
                throw StoreError(std::string("sqlite ") + pragma + ": " + why);
            }
        }
    }
    ~SqliteConnection() override { Close(); }

    Result Exec(const char* sql, const std::vector<Param>& params) override {
        sqlite3_stmt* st = Prepare(sql);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (size_t i = 0; i < params.size(); ++i) {
            std::string name = "$" + std::to_string(i + 1);
            int idx = sqlite3_bind_parameter_index(st, name.c_str());
            // Parameter i binds to $i+1, so params[0] fills $1; one the statement doesn't name is
            // skipped.
            if (idx == 0) continue;
            int rc = std::holds_alternative<int64_t>(params[i])
                         ? sqlite3_bind_int64(st, idx, std::get<int64_t>(params[i]))
                         : sqlite3_bind_text(st, idx, std::get<std::string>(params[i]).data(),
                                             (int)std::get<std::string>(params[i]).size(),
                                             SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) Throw("bind");
        }
        Result out;
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Leaves the cached statement ready for its next use.
                sqlite3_reset(st);
                Throw("step");
            }
            int n = sqlite3_column_count(st);
            auto& row = out.rows.emplace_back();
            row.reserve(n);
            for (int c = 0; c < n; ++c) {
                // NULL comes out as an empty string. The byte count is asked for after the text,
                // since fetching the text may convert the value.
                const unsigned char* text = sqlite3_column_text(st, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                                 (size_t)sqlite3_column_bytes(st, c));
            }
        }
        // A SELECT doesn't reset this count, so it has meaning only after an INSERT, UPDATE or
        // DELETE.
        out.affected = sqlite3_changes(m_db);
        sqlite3_reset(st);
        return out;
    }
    void Script(const std::string& sql) override { Plain(sql.c_str()); }
    // Takes the write lock up front, so a transaction that reads and then writes can't fail midway
    // on upgrading its lock.
    void Begin() override { Plain("BEGIN IMMEDIATE"); }
    // Deferred: the snapshot is taken at the first read and kept to the end.
    void BeginRead() override { Plain("BEGIN"); }
    void Commit() override { Plain("COMMIT"); }
    void Rollback() override {
        // SQLite ends the transaction itself on some errors; then there is nothing left to roll
        // back.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void LockForMigration() override {}  // BEGIN IMMEDIATE already holds the file's write lock

  private:
    sqlite3_stmt* Prepare(const char* sql) {
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            Throw("prepare");
        m_statements.emplace(sql, st);
        return st;
    }
    void Plain(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Throw(sql);
    }
    [[noreturn]] void Throw(const char* what) {
        throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(m_db));
    }
    void Close() {
        // Statements go first: sqlite3_close refuses a handle that still has any.
        for (auto& [sql, st] : m_statements) sqlite3_finalize(st);
        m_statements.clear();
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }

    sqlite3* m_db = nullptr;
    // Keyed by the pointer, not the text: SQL passed to Exec must stay at its address, unchanged,
    // for the connection's life, as string literals do.
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
};

}  // namespace

SqliteDatabase::SqliteDatabase(std::string path) : m_path(std::move(path)) {}

std::unique_ptr<SqlConnection> SqliteDatabase::Connect() {
    return std::make_unique<SqliteConnection>(m_path);
}
