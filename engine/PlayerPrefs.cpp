#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/Debug.h"

namespace {
sqlite3* g_db = nullptr;
sqlite3_stmt* g_put = nullptr;
sqlite3_stmt* g_get = nullptr;
sqlite3_stmt* g_del = nullptr;
std::string g_path;
int g_txDepth = 0;
void (*g_changeHook)() = nullptr;

void Changed() {
    if (g_changeHook && g_txDepth == 0) g_changeHook();
}

void Finalize() {
    for (sqlite3_stmt** s : {&g_put, &g_get, &g_del}) {
        if (*s) sqlite3_finalize(*s);
        *s = nullptr;
    }
}

bool Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(g_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        Debug::LogError(fmt::format("PlayerPrefs: {} ({})", err ? err : "error", sql));
        sqlite3_free(err);
        return false;
    }
    return true;
}
}  // namespace

bool PlayerPrefs::IsOpen() {
    return g_db != nullptr;
}
std::string PlayerPrefs::path() {
    return g_path;
}

void PlayerPrefs::Close() {
    if (g_txDepth > 0) Rollback();
    Finalize();
    if (g_db) sqlite3_close(g_db);
    g_db = nullptr;
    g_path.clear();
    g_txDepth = 0;
}

bool PlayerPrefs::Prepare() {
    if (!Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
              "NOT NULL, ival INTEGER, fval REAL, sval TEXT)"))
        return false;
    const char* put =
        "INSERT INTO prefs (key, kind, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, fval = ?4, sval = ?5";
    return sqlite3_prepare_v2(g_db, put, -1, &g_put, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(g_db, "SELECT kind, ival, fval, sval FROM prefs WHERE key = ?1", -1,
                              &g_get, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(g_db, "DELETE FROM prefs WHERE key = ?1", -1, &g_del, nullptr) ==
               SQLITE_OK;
}

bool PlayerPrefs::OpenPath(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &g_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (g_db) sqlite3_close(g_db);
        g_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(g_db, 1000);
    // A torn write can only lose the transaction in flight, never the last committed one.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(g_db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string((const char*)sqlite3_column_text(check, 0)) == "ok";
    if (check) sqlite3_finalize(check);
    if (!ok || !Prepare()) {
        Finalize();
        sqlite3_close(g_db);
        g_db = nullptr;
        return false;
    }
    g_path = file;
    return true;
}

bool PlayerPrefs::Open(const std::string& folder) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string file = (std::filesystem::path(folder) / "prefs.sqlite3").string();
    if (OpenPath(file)) return true;
    // Keep the broken file for inspection and start afresh.
    auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    std::string aside = file + ".corrupt-" + std::to_string(stamp);
    Debug::LogError(fmt::format("PlayerPrefs: store {} is unreadable, moved to {}", file, aside));
    std::filesystem::rename(file, aside, ec);
    for (const char* sfx : {"-wal", "-shm"}) std::filesystem::remove(file + sfx, ec);
    if (OpenPath(file)) return true;
    Debug::LogError("PlayerPrefs: cannot create a store; using memory");
    OpenInMemory();
    return false;
}

bool PlayerPrefs::OpenInMemory() {
    Close();
    if (sqlite3_open(":memory:", &g_db) != SQLITE_OK || !Prepare()) {
        Debug::LogError("PlayerPrefs: cannot open an in-memory store");
        Close();
        return false;
    }
    g_path = ":memory:";
    return true;
}

namespace {
bool EnsureOpen() {
    if (!g_db) PlayerPrefs::OpenInMemory();
    return g_db != nullptr;
}
void Bind(sqlite3_stmt* s, std::string_view key) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    sqlite3_bind_text(s, 1, key.data(), (int)key.size(), SQLITE_TRANSIENT);
}
}  // namespace

void PlayerPrefs::Put(std::string_view key, Kind kind, int64_t i, double f, std::string_view s) {
    if (!EnsureOpen()) return;
    Bind(g_put, key);
    sqlite3_bind_int(g_put, 2, (int)kind);
    sqlite3_bind_int64(g_put, 3, i);
    sqlite3_bind_double(g_put, 4, f);
    sqlite3_bind_text(g_put, 5, s.data(), (int)s.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(g_put) != SQLITE_DONE)
        Debug::LogError(
            fmt::format("PlayerPrefs: write of {} failed: {}", key, sqlite3_errmsg(g_db)));
    sqlite3_reset(g_put);
    Changed();
}

bool PlayerPrefs::Get(std::string_view key, Kind kind, sqlite3_stmt** row) {
    if (!EnsureOpen()) return false;
    Bind(g_get, key);
    if (sqlite3_step(g_get) != SQLITE_ROW || sqlite3_column_int(g_get, 0) != (int)kind) {
        sqlite3_reset(g_get);
        return false;
    }
    *row = g_get;
    return true;
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Put(key, Kind::Int, value, 0, "");
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    sqlite3_stmt* r;
    if (!Get(key, Kind::Int, &r)) return defaultValue;
    int32_t v = (int32_t)sqlite3_column_int64(r, 1);
    sqlite3_reset(r);
    return v;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Put(key, Kind::Float, 0, value, "");
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    sqlite3_stmt* r;
    if (!Get(key, Kind::Float, &r)) return defaultValue;
    float v = (float)sqlite3_column_double(r, 2);
    sqlite3_reset(r);
    return v;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, Kind::String, 0, 0, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    sqlite3_stmt* r;
    if (!Get(key, Kind::String, &r)) return std::string(defaultValue);
    const unsigned char* t = sqlite3_column_text(r, 3);
    int n = sqlite3_column_bytes(r, 3);
    std::string v = t ? std::string((const char*)t, (size_t)n) : std::string();
    sqlite3_reset(r);
    return v;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    if (!EnsureOpen()) return false;
    Bind(g_get, key);
    bool has = sqlite3_step(g_get) == SQLITE_ROW;
    sqlite3_reset(g_get);
    return has;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (!EnsureOpen()) return;
    Bind(g_del, key);
    sqlite3_step(g_del);
    sqlite3_reset(g_del);
    Changed();
}

void PlayerPrefs::DeleteAll() {
    if (EnsureOpen()) Exec("DELETE FROM prefs");
    Changed();
}

void PlayerPrefs::BeginTransaction() {
    if (!EnsureOpen()) return;
    if (g_txDepth++ == 0) Exec("BEGIN IMMEDIATE");
}

bool PlayerPrefs::Commit() {
    if (!g_db || g_txDepth == 0) return false;
    if (--g_txDepth > 0) return true;
    if (!Exec("COMMIT")) {
        Exec("ROLLBACK");
        return false;
    }
    Changed();
    return true;
}

void PlayerPrefs::SetChangeHook(void (*hook)()) {
    g_changeHook = hook;
}

void PlayerPrefs::Rollback() {
    if (!g_db || g_txDepth == 0) return;
    g_txDepth = 0;
    Exec("ROLLBACK");
}

bool PlayerPrefs::InTransaction() {
    return g_txDepth > 0;
}
