/*
 * Keeps typed key-value settings in an SQLite table, and keeps the game playable when the file
 * cannot be used by working on a store in memory. Open chooses between the two and records the
 * reason in g_state; reads and writes then go through one connection and three prepared
 * statements. Writes can be grouped in nested transactions, and the outermost Commit is also the
 * point where a memory copy is written back to disk. The connection, statements and transaction
 * depth are shared globals without a mutex, so calls must not overlap.
 */
#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <system_error>

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
// Without this macro TakeInstanceLock takes no lock and answers true.
#define ORRIVALE_HAS_FLOCK 1
#endif

#include "engine/Debug.h"

namespace fs = std::filesystem;

namespace {
sqlite3* g_db = nullptr;
sqlite3_stmt* g_put = nullptr;
sqlite3_stmt* g_get = nullptr;
sqlite3_stmt* g_del = nullptr;
std::string g_path;  // what path() answers: the file, or ":memory:"
std::string g_file;  // the store on disk this run belongs to, if any
// Counts nested BeginTransaction calls. SQLite sees one transaction, begun when this goes from 0
// to 1 and ended when it returns to 0.
int g_txDepth = 0;
void (*g_changeHook)() = nullptr;

// Silent while a transaction is open; Commit calls it once at the end, so ten writes in one
// transaction give one notice.
void Changed() {
    if (g_changeHook && g_txDepth == 0) g_changeHook();
}
bool g_txBroken = false;      // a write of the open transaction failed; the rest is skipped
bool g_canWriteBack = false;  // the memory copy holds everything the file held
PlayerPrefs::State g_state = PlayerPrefs::State::Memory;
int g_lockFd = -1;
int g_busyMs = PlayerPrefs::kBusyTimeoutMs;

// Retries at a save wait less than the start-up: the game is running.
constexpr int kRetryBusyMs = 200;

// Must run before the connection is closed, since sqlite3_close refuses while statements remain.
// Clearing the pointers makes a second call harmless.
void Finalize() {
    for (sqlite3_stmt** s : {&g_put, &g_get, &g_del}) {
        if (*s) sqlite3_finalize(*s);
        *s = nullptr;
    }
}

bool ExecOn(sqlite3* db, const char* sql, int* rcOut = nullptr) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rcOut) *rcOut = rc;
    if (rc != SQLITE_OK) {
        // SQLite may fail without giving a message, so the text for the code stands in for it.
        Debug::LogError(fmt::format("PlayerPrefs: {} ({})", err ? err : sqlite3_errstr(rc), sql));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool Exec(const char* sql) {
    return ExecOn(g_db, sql);
}

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "ival INTEGER, fval REAL, sval TEXT)";

enum class Outcome { Ok, Corrupt, Busy, Unwritable };

Outcome Classify(int rc) {
    // The low byte is the primary code, so extended codes fall into the same cases: 517 & 0xff is
    // 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_OK:
            return Outcome::Ok;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Outcome::Corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        default:
            return Outcome::Unwritable;  // full, read-only, cannot open, I/O error, ...
    }
}

// A connection in db belongs to the receiver, who closes it or passes it to Adopt.
struct Opened {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Ok;
    std::string why;
};

// The reason comes in as its own string because sqlite3_errmsg's text belongs to the connection
// closed here. A failed open can still hand back a connection, which needs closing too.
Opened Fail(sqlite3* db, int rc, std::string why) {
    Opened o;
    o.outcome = Classify(rc);
    o.why = std::move(why);
    if (db) sqlite3_close(db);
    return o;
}

// Runs a statement that answers one row; rc of the step (SQLITE_ROW on success).
int StepOne(sqlite3* db, const char* sql, std::string* firstColumn) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && firstColumn) {
            // Copied before the finalize below, which frees the column's text. An SQL null becomes
            // an empty string.
            const unsigned char* t = sqlite3_column_text(s, 0);
            *firstColumn = t ? reinterpret_cast<const char*>(t) : "";
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Opens the store read-write and checks it; says why when it cannot.
Opened OpenWritable(const std::string& file, int busyMs) {
    sqlite3* db = nullptr;
    // A link in the store's place is not followed: the game writes only its own file.
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // Set before the first statement, so that the journal switch already waits for another
    // program's lock instead of failing at once.
    sqlite3_busy_timeout(db, busyMs);
    std::string mode;
    // A torn write can only lose the transaction in flight, never the last committed one.
    rc = StepOne(db, "PRAGMA journal_mode=WAL", &mode);
    // The answer is not compared with "wal": where WAL is not possible SQLite reports the mode it
    // kept, and the store is used in that mode.
    if (rc != SQLITE_ROW) return Fail(db, sqlite3_errcode(db), sqlite3_errmsg(db));
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    std::string check;
    rc = StepOne(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_ROW) return Fail(db, sqlite3_errcode(db), sqlite3_errmsg(db));
    // The check itself ran, so there is no error code to pass on; SQLITE_CORRUPT makes Open treat
    // the file as broken and move it aside.
    if (check != "ok") return Fail(db, SQLITE_CORRUPT, "integrity check: " + check);
    char* err = nullptr;
    rc = sqlite3_exec(db, kCreate, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return Fail(db, sqlite3_errcode(db), why);
    }
    Opened o;
    o.db = db;
    return o;
}

std::string UriOf(const std::string& file, const char* query) {
    std::string uri = "file:";
    for (char c : file) {
        // These characters would end the path or start an escape in a URI: "a?b" becomes "a%3Fb".
        if (c == '?' || c == '#' || c == '%')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri + "?" + query;
}

// Copies every row of `from` into `to` (whose table exists), replacing what `to` held.
bool CopyRows(sqlite3* from, sqlite3* to) {
    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* ins = nullptr;
    bool ok = sqlite3_prepare_v2(from, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &sel,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(to,
                                 "INSERT OR REPLACE INTO prefs (key, kind, ival, fval, sval) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5)",
                                 -1, &ins, nullptr) == SQLITE_OK;
    // The delete and the inserts share one transaction, so a copy that fails halfway leaves `to`
    // with the rows it had.
    ok = ok && sqlite3_exec(to, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    bool began = ok;
    ok = ok && sqlite3_exec(to, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(sel)) == SQLITE_ROW) {
        // Result columns count from 0 and parameters from 1. Binding the values as they are keeps
        // their storage types and nulls.
        for (int c = 0; c < 5; ++c) sqlite3_bind_value(ins, c + 1, sqlite3_column_value(sel, c));
        ok = sqlite3_step(ins) == SQLITE_DONE;
        sqlite3_reset(ins);
    }
    // Only SQLITE_DONE means that the source was read to its end; a read error also stops the
    // loop, and must not pass for a short table.
    ok = ok && rc == SQLITE_DONE;
    // A ROLLBACK that succeeds must not make the result true, hence the second test of ok.
    if (began)
        ok = sqlite3_exec(to, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK &&
             ok;
    // A COMMIT that failed can leave the transaction open, so it is ended here. After a rollback
    // that worked, this call merely returns an error that is ignored.
    if (began && !ok) sqlite3_exec(to, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    return ok;
}

// A fresh in-memory store holding the rows of `file` when they can be read; `seeded` tells.
sqlite3* MemoryCopyOf(const std::string& file, bool allowImmutable, bool& seeded) {
    seeded = false;
    sqlite3* mem = nullptr;
    if (sqlite3_open(":memory:", &mem) != SQLITE_OK || !ExecOn(mem, kCreate)) {
        if (mem) sqlite3_close(mem);
        return nullptr;
    }
    std::error_code ec;
    // With no file to read the empty store is returned and seeded stays false; null means that not
    // even a memory store could be made.
    if (file.empty() || !fs::is_regular_file(file, ec)) return mem;
    // Read-only first; "immutable" for a read-only folder where SQLite cannot add its
    // shared-memory file beside a WAL store. Never while another program may be writing:
    // an immutable read ignores its locks.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (!allowImmutable && query[0] == 'i') break;
        sqlite3* src = nullptr;
        std::string uri = UriOf(file, query);
        if (sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            sqlite3_busy_timeout(src, g_busyMs);
            // A failed copy is rolled back, so the second way of opening starts from an empty
            // table again.
            seeded = CopyRows(src, mem);
        }
        if (src) sqlite3_close(src);
        if (seeded) break;
    }
    return mem;
}

void ReleaseLock() {
#ifdef ORRIVALE_HAS_FLOCK
    // Closing the descriptor gives up the lock; the lock file itself stays in the folder.
    if (g_lockFd >= 0) ::close(g_lockFd);
#endif
    g_lockFd = -1;
}

// False only when another process holds the lock beside the store.
bool TakeInstanceLock(const std::string& file) {
#ifdef ORRIVALE_HAS_FLOCK
    // A file of its own, because closing a second descriptor on the store would drop the POSIX
    // locks SQLite holds on it.
    std::string lock = file + ".lock";
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, and with it
    // the lock. O_NONBLOCK keeps the open from hanging on a pipe in that place.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return true;  // a read-only folder: the store will not take writes either
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock lasts as long as this descriptor, so the system drops it even after a crash and no
    // stale lock remains.
    g_lockFd = fd;
#else
    (void)file;
#endif
    return true;
}

bool PrepareStatements() {
    if (!Exec(kCreate)) return false;
    // The update sets all four value columns, so a key that changes its kind keeps nothing of its
    // old value.
    const char* put =
        "INSERT INTO prefs (key, kind, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, fval = ?4, sval = ?5";
    return sqlite3_prepare_v2(g_db, put, -1, &g_put, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(g_db, "SELECT kind, ival, fval, sval FROM prefs WHERE key = ?1", -1,
                              &g_get, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(g_db, "DELETE FROM prefs WHERE key = ?1", -1, &g_del, nullptr) ==
               SQLITE_OK;
}

}  // namespace

void PlayerPrefs::SetBusyTimeoutForTests(int ms) {
    g_busyMs = ms > 0 ? ms : kBusyTimeoutMs;
}

bool PlayerPrefs::IsOpen() {
    return g_db != nullptr;
}
std::string PlayerPrefs::path() {
    return g_path;
}
PlayerPrefs::State PlayerPrefs::state() {
    return g_state;
}
// A store opened in memory on purpose counts as savable. Locked, OtherCopy and Unwritable do not,
// although their memory copy accepts writes.
bool PlayerPrefs::CanSave() {
    return g_db && (g_state == State::Saving || g_state == State::Memory);
}

// The order matters: the transaction ends first, then the statements, then the connection. The
// instance lock goes last, so another copy cannot take the store while this one still has it open.
// The busy timeout and the change hook survive.
void PlayerPrefs::Close() {
    if (g_txDepth > 0) Rollback();
    Finalize();
    if (g_db) sqlite3_close(g_db);
    g_db = nullptr;
    g_path.clear();
    g_file.clear();
    g_txDepth = 0;
    g_txBroken = false;
    g_canWriteBack = false;
    g_state = State::Memory;
    ReleaseLock();
}

bool PlayerPrefs::Prepare() {
    return PrepareStatements();
}

namespace {
// Makes `db` the working store.
bool Adopt(sqlite3* db, const std::string& shownPath) {
    Finalize();
    if (g_db) sqlite3_close(g_db);
    g_db = db;
    g_path = shownPath;
    return true;
}

// Plays on a copy in memory of the store (or a fresh one) in the given state.
void RunInMemory(PlayerPrefs::State state, bool writeBackAllowed) {
    bool seeded = false;
    sqlite3* mem = MemoryCopyOf(g_file, state == PlayerPrefs::State::Unwritable, seeded);
    std::error_code ec;
    // Tells a missing file from an unreadable one. CopyRows empties its target first, so writing
    // back over a file that could not be read would wipe progress this run never saw.
    bool fileExists = !g_file.empty() && fs::exists(g_file, ec);
    // Writing back is safe only when the copy lost nothing of the file.
    g_canWriteBack = writeBackAllowed && (seeded || !fileExists);
    Adopt(mem, ":memory:");
    g_state = state;
    if (fileExists && !seeded)
        Debug::LogError(
            fmt::format("PlayerPrefs: could not read {}; playing from a fresh start "
                        "this run, the stored progress is kept",
                        g_file));
}
}  // namespace

// True only when the file on disk is in use and takes writes. After false the game normally still
// has a working store in memory, and state() gives the reason.
bool PlayerPrefs::Open(const std::string& folder) {
    Close();
    std::error_code ec;
    fs::create_directories(folder, ec);
    g_file = (fs::path(folder) / "prefs.sqlite3").string();
    if (!fs::is_directory(folder, ec)) {
        Debug::LogError(fmt::format(
            "PlayerPrefs: data folder {} is not a usable folder; progress cannot be saved",
            folder));
        RunInMemory(State::Unwritable, false);
        Prepare();
        return false;
    }
    // Comes before the store is opened, since the steps below may rename the file or delete its
    // side files, which must not happen under another running copy.
    if (!TakeInstanceLock(g_file)) {
        Debug::LogError(
            fmt::format("PlayerPrefs: another copy of the game is using {}; this "
                        "copy plays on a copy in memory and will not save",
                        g_file));
        RunInMemory(State::OtherCopy, false);
        Prepare();
        return false;
    }
    Opened o = OpenWritable(g_file, g_busyMs);
    if (o.outcome == Outcome::Corrupt) {
        // Only a file SQLite itself calls broken is moved aside, and kept for inspection.
        auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
        std::string aside = g_file + ".corrupt-" + std::to_string(stamp);
        fs::rename(g_file, aside, ec);
        if (ec) {
            Debug::LogError(
                fmt::format("PlayerPrefs: store {} is unreadable ({}) and could not "
                            "be moved aside ({}); progress cannot be saved",
                            g_file, o.why, ec.message()));
            RunInMemory(State::Unwritable, false);
            Prepare();
            return false;
        }
        Debug::LogError(fmt::format("PlayerPrefs: store {} is unreadable ({}), moved to {}", g_file,
                                    o.why, aside));
        // The log and shared-memory files belong to the store just moved away; a new store under
        // the same name must not find them.
        for (const char* sfx : {"-wal", "-shm"}) fs::remove(g_file + sfx, ec);
        // This second try creates a new, empty store. It can fail as well, and the cases below
        // then handle its outcome.
        o = OpenWritable(g_file, g_busyMs);
    }
    if (o.outcome == Outcome::Ok) {
        Adopt(o.db, g_file);
        g_state = State::Saving;
        if (Prepare()) return true;
        Debug::LogError(
            fmt::format("PlayerPrefs: cannot use {}: {}", g_file, sqlite3_errmsg(g_db)));
        RunInMemory(State::Unwritable, true);
        Prepare();
        return false;
    }
    if (o.outcome == Outcome::Busy) {
        Debug::LogError(
            fmt::format("PlayerPrefs: store {} is locked by another program ({}); "
                        "playing on a copy in memory, saving will be retried",
                        g_file, o.why));
        // In the Locked state MemoryCopyOf does not try the immutable read, as the other program
        // may be in the middle of a write.
        RunInMemory(State::Locked, true);
    } else {
        Debug::LogError(
            fmt::format("PlayerPrefs: cannot write the store {} ({}); it is left "
                        "untouched, progress cannot be saved for now",
                        g_file, o.why));
        RunInMemory(State::Unwritable, true);
    }
    if (!Prepare()) {
        Debug::LogError("PlayerPrefs: cannot open an in-memory store");
        return false;
    }
    // The memory store works, but nothing reaches the disk yet, so the answer is still false.
    return false;
}

bool PlayerPrefs::OpenInMemory() {
    Close();
    if (sqlite3_open(":memory:", &g_db) != SQLITE_OK || !Prepare()) {
        Debug::LogError("PlayerPrefs: cannot open an in-memory store");
        // Also closes the connection that a failed open or prepare left in g_db.
        Close();
        return false;
    }
    g_path = ":memory:";
    g_state = State::Memory;
    return true;
}

namespace {
// A read or write before Open gets an empty memory store; a later Open closes it, and its values
// are lost.
bool EnsureOpen() {
    if (!g_db) PlayerPrefs::OpenInMemory();
    return g_db != nullptr;
}
void Bind(sqlite3_stmt* s, std::string_view key) {
    // A statement that is still mid-step refuses new bindings, so the reset comes first.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // SQLITE_TRANSIENT makes SQLite copy the key, and the length is passed because a string_view
    // need not end in a zero.
    sqlite3_bind_text(s, 1, key.data(), (int)key.size(), SQLITE_TRANSIENT);
}

// After a failed save on disk, or while playing on a copy: the state the notice shows.
void MarkSaveFailed(const char* what) {
    // Only a store that was saving changes state; a run already in memory keeps the reason it
    // started with.
    if (g_state == PlayerPrefs::State::Saving) {
        Debug::LogError(fmt::format("PlayerPrefs: {} failed on {}: {}; progress was not saved",
                                    what, g_path, sqlite3_errmsg(g_db)));
        int code = sqlite3_errcode(g_db) & 0xff;
        g_state = code == SQLITE_BUSY || code == SQLITE_LOCKED ? PlayerPrefs::State::Locked
                                                               : PlayerPrefs::State::Unwritable;
    }
}

// Writes the memory copy back to the store on disk and switches to it.
bool TryWriteBack() {
    // Needs a complete copy, a file to return to and a run that is still in memory; otherwise the
    // disk is left alone.
    if (!g_canWriteBack || g_file.empty() || g_path != ":memory:") return false;
    Opened o = OpenWritable(g_file, kRetryBusyMs);
    if (o.outcome != Outcome::Ok) return false;
    // Replaces the whole table on disk with the rows in memory. On failure the game carries on
    // with the memory copy, and a later Commit can try again.
    if (!CopyRows(g_db, o.db)) {
        sqlite3_close(o.db);
        return false;
    }
    // The short wait was for the retry; the adopted connection goes back to the normal one.
    sqlite3_busy_timeout(o.db, g_busyMs);
    Adopt(o.db, g_file);
    PrepareStatements();
    g_state = PlayerPrefs::State::Saving;
    Debug::Log(fmt::format("PlayerPrefs: store {} takes writes again; progress saved", g_file));
    return true;
}
}  // namespace

void PlayerPrefs::Put(std::string_view key, Kind kind, int64_t i, double f, std::string_view s) {
    // Once a write has failed inside a transaction, the later ones are skipped until the outermost
    // Commit or a Rollback clears the flag.
    if (!EnsureOpen() || g_txBroken) return;
    Bind(g_put, key);
    // Each value column is written for each kind; the callers pass 0 or an empty string for those
    // that their kind does not use.
    sqlite3_bind_int(g_put, 2, (int)kind);
    sqlite3_bind_int64(g_put, 3, i);
    sqlite3_bind_double(g_put, 4, f);
    sqlite3_bind_text(g_put, 5, s.data(), (int)s.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(g_put) != SQLITE_DONE) {
        Debug::LogError(
            fmt::format("PlayerPrefs: write of {} failed: {}", key, sqlite3_errmsg(g_db)));
        MarkSaveFailed("a write");
        // The rest of the transaction would fail the same way, each after the busy wait.
        if (g_txDepth > 0) g_txBroken = true;
    }
    sqlite3_reset(g_put);
    Changed();
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Put(key, Kind::Int, value, 0, "");
}

// Changes out only when the answer is Found, so a caller may put its default there beforehand.
PlayerPrefs::Lookup PlayerPrefs::TryGetInt(std::string_view key, int32_t& out) {
    if (!EnsureOpen()) return Lookup::Absent;
    Bind(g_get, key);
    Lookup found = Lookup::Absent;
    if (sqlite3_step(g_get) == SQLITE_ROW) {
        if (sqlite3_column_int(g_get, 0) != (int)Kind::Int ||
            sqlite3_column_type(g_get, 1) != SQLITE_INTEGER) {
            found = Lookup::WrongKind;
        } else {
            // Read as 64 bits so that a stored 3000000000 is reported as OutOfRange instead of
            // being cut down to a wrong int32_t.
            int64_t v = sqlite3_column_int64(g_get, 1);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                found = Lookup::OutOfRange;
            else {
                out = static_cast<int32_t>(v);
                found = Lookup::Found;
            }
        }
    }
    sqlite3_reset(g_get);
    return found;
}

PlayerPrefs::Lookup PlayerPrefs::TryGetString(std::string_view key, std::string& out) {
    if (!EnsureOpen()) return Lookup::Absent;
    Bind(g_get, key);
    Lookup found = Lookup::Absent;
    if (sqlite3_step(g_get) == SQLITE_ROW) {
        if (sqlite3_column_int(g_get, 0) != (int)Kind::String) {
            found = Lookup::WrongKind;
        } else {
            const unsigned char* t = sqlite3_column_text(g_get, 3);
            // Asked after sqlite3_column_text, which may convert the value; the count then fits
            // that text and keeps zero bytes inside it.
            int n = sqlite3_column_bytes(g_get, 3);
            out = t ? std::string((const char*)t, (size_t)n) : std::string();
            found = Lookup::Found;
        }
    }
    sqlite3_reset(g_get);
    return found;
}

namespace {
// The plain getters answer the default for a value they cannot give, with one line.
void LogDefaulted(std::string_view key, PlayerPrefs::Lookup found) {
    if (found == PlayerPrefs::Lookup::WrongKind)
        Debug::LogError(
            fmt::format("PlayerPrefs: {} holds another kind of value; using the "
                        "default",
                        key));
    else if (found == PlayerPrefs::Lookup::OutOfRange)
        Debug::LogError(fmt::format("PlayerPrefs: {} is out of range; using the default", key));
}
}  // namespace

// A missing key gives the default quietly, while a wrong kind or range is logged as well.
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    int32_t v = defaultValue;
    Lookup found = TryGetInt(key, v);
    LogDefaulted(key, found);
    return found == Lookup::Found ? v : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Put(key, Kind::Float, 0, value, "");
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    if (!EnsureOpen()) return defaultValue;
    Bind(g_get, key);
    float v = defaultValue;
    if (sqlite3_step(g_get) == SQLITE_ROW) {
        // Only the kind Float is accepted: a number stored by SetInt gives the default and a log
        // line, without conversion.
        if (sqlite3_column_int(g_get, 0) == (int)Kind::Float)
            v = (float)sqlite3_column_double(g_get, 2);
        else
            LogDefaulted(key, Lookup::WrongKind);
    }
    sqlite3_reset(g_get);
    return v;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, Kind::String, 0, 0, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string v;
    Lookup found = TryGetString(key, v);
    LogDefaulted(key, found);
    return found == Lookup::Found ? v : std::string(defaultValue);
}

// True for a value of any kind, so a typed getter may still fall back to its default.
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
    // The depth grows even when BEGIN fails, so each BeginTransaction on an open store needs its
    // own Commit, or one Rollback for them all.
    if (g_txDepth++ == 0) {
        g_txBroken = false;
        // IMMEDIATE asks for the write lock now, so a busy store shows here once and not in the
        // middle of the writes.
        if (!Exec("BEGIN IMMEDIATE")) {
            MarkSaveFailed("a save");
            g_txBroken = true;
        }
    }
}

bool PlayerPrefs::Commit() {
    if (!g_db || g_txDepth == 0) return false;
    // An inner Commit writes nothing and only tells whether the writes have worked so far. With
    // two begins, the first Commit takes the depth to 1 and the second runs COMMIT.
    if (--g_txDepth > 0) return !g_txBroken;
    bool ok = !g_txBroken && Exec("COMMIT");
    if (!ok) {
        // Autocommit is off only while a transaction is open; after a BEGIN that failed there is
        // nothing to roll back.
        if (!sqlite3_get_autocommit(g_db))
            sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
        MarkSaveFailed("a save");
    }
    g_txBroken = false;
    if (!ok) return false;
    // Runs after the depth has reached 0, as Changed stays silent inside a transaction.
    Changed();
    if (g_path != ":memory:") {
        if (g_state != State::Saving)
            Debug::Log(
                fmt::format("PlayerPrefs: store {} takes writes again; progress saved", g_path));
        // A commit that reached the disk ends a Locked or Unwritable state left by an earlier
        // failure.
        g_state = State::Saving;
        return true;
    }
    if (g_state == State::Memory) return true;
    // The commit so far reached only the memory copy; the result tells whether the whole copy has
    // now gone to disk.
    if (g_state == State::Locked || g_state == State::Unwritable) return TryWriteBack();
    return false;  // another copy owns the store
}

void PlayerPrefs::Rollback() {
    if (!g_db || g_txDepth == 0) return;
    // Drops all levels at once, so a Commit still due from an outer caller finds depth 0 and
    // answers false.
    g_txDepth = 0;
    g_txBroken = false;
    if (!sqlite3_get_autocommit(g_db)) Exec("ROLLBACK");
}

bool PlayerPrefs::InTransaction() {
    return g_txDepth > 0;
}

void PlayerPrefs::SetChangeHook(void (*hook)()) {
    g_changeHook = hook;
}
