#include "platform/desktop/OnlineOutbox.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "engine/Debug.h"

namespace {

struct Stmt {
    Stmt(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& Text(int i, const std::string& v) {
        if (st) sqlite3_bind_text(st, i, v.data(), (int)v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Int(int i, int64_t v) {
        if (st) sqlite3_bind_int64(st, i, v);
        return *this;
    }
    int Step() { return st ? sqlite3_step(st) : SQLITE_ERROR; }
    std::string Col(int i) {
        auto* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)) : "";
    }
    sqlite3_stmt* st = nullptr;
};

void (*g_changeHook)() = nullptr;

}  // namespace

void OnlineOutbox::SetChangeHook(void (*hook)()) {
    g_changeHook = hook;
}

void OnlineOutbox::NotifyChanged() {
    if (g_changeHook) g_changeHook();
}

OnlineOutbox::OnlineOutbox(const std::string& path) {
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        Debug::LogError("Online outbox: cannot open the database");
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // The browser's file system has no shared memory for a write-ahead log, and its copy to
    // storage takes the folder's files as they are: one file, the default journal.
    const char* schema =
#ifndef __EMSCRIPTEN__
        "PRAGMA journal_mode=WAL;"
#endif
        "CREATE TABLE IF NOT EXISTS online_outbox (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " kind TEXT NOT NULL, slot TEXT NOT NULL UNIQUE, body TEXT NOT NULL, key TEXT NOT NULL)";
    if (sqlite3_exec(m_db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        Debug::LogError("Online outbox: no table");
    // A waiting account request's key can stand in for the token once: the file is the
    // owner's only, as the token's is (SQLite gives journal files made later the file's mode).
    if (path != ":memory:")
        for (const char* end : {"", "-wal", "-shm", "-journal"})
            ::chmod((path + end).c_str(), 0600);
}

OnlineOutbox::~OnlineOutbox() {
    sqlite3_close(m_db);
}

bool OnlineOutbox::Put(const std::string& kind, const std::string& slot, const std::string& body,
                       const std::string& key) {
    std::lock_guard lock(m_mutex);
    // A replaced row keeps its place in the line: the account still goes first.
    Stmt s(m_db,
           "INSERT INTO online_outbox (kind, slot, body, key) VALUES (?1, ?2, ?3, ?4)"
           " ON CONFLICT (slot) DO UPDATE SET body = excluded.body, key = excluded.key");
    const bool ok = s.Text(1, kind).Text(2, slot).Text(3, body).Text(4, key).Step() == SQLITE_DONE;
    if (!ok) Debug::LogError("Online outbox: a row could not be kept");
    NotifyChanged();
    return ok;
}

std::optional<OnlineOutbox::Item> OnlineOutbox::Oldest(const std::string& kind) {
    std::lock_guard lock(m_mutex);
    Stmt s(m_db,
           "SELECT id, kind, slot, body, key FROM online_outbox WHERE ?1 = '' OR kind = ?1"
           " ORDER BY id LIMIT 1");
    if (s.Text(1, kind).Step() != SQLITE_ROW) return std::nullopt;
    return Item{sqlite3_column_int64(s.st, 0), s.Col(1), s.Col(2), s.Col(3), s.Col(4)};
}

void OnlineOutbox::Remove(int64_t id, const std::string& key) {
    std::lock_guard lock(m_mutex);
    Stmt(m_db, "DELETE FROM online_outbox WHERE id = ?1 AND key = ?2")
        .Int(1, id)
        .Text(2, key)
        .Step();
    NotifyChanged();
}

int64_t OnlineOutbox::Count() {
    std::lock_guard lock(m_mutex);
    Stmt s(m_db, "SELECT COUNT(*) FROM online_outbox");
    return s.Step() == SQLITE_ROW ? sqlite3_column_int64(s.st, 0) : 0;
}
