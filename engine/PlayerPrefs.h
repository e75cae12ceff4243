#pragma once
// Stored key-value preferences (ints, floats, strings) in one SQLite table `prefs`.
// Writes outside a transaction land at once; writes between BeginTransaction and Commit land
// together or not at all.
//
// Only a file SQLite reports as not a database or malformed is moved aside and replaced. A
// store that is locked by another program, sits on a full disk or in a read-only folder is
// left untouched: the game plays on a copy in memory (read from the file when it can be) and
// tries to write that copy back at the next Commit. A second running copy of the game (found
// by a lock file beside the store) plays on a copy in memory and never writes.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class PlayerPrefs {
  public:
    enum class State {
        Saving,      // the store on disk takes every write
        Memory,      // opened in memory on purpose (tests, tools)
        Locked,      // another program holds the store; saves are retried
        Unwritable,  // full disk, read-only folder, or the last save failed; saves are retried
        OtherCopy,   // another running copy owns the store; this one never writes
    };

    // Opens (or creates) "prefs.sqlite3" in folder. False when the game cannot save to it
    // (see state()); a copy in memory is used then.
    static bool Open(const std::string& folder);
    static bool OpenInMemory();
    static void Close();
    static bool IsOpen();
    static std::string path();
    static State state();
    // Whether progress reaches the disk now (or in memory on purpose).
    static bool CanSave();

    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Reads that tell an absent key from one of another kind or beyond the asked range.
    enum class Lookup { Absent, Found, WrongKind, OutOfRange };
    static Lookup TryGetInt(std::string_view key, int32_t& out);
    static Lookup TryGetString(std::string_view key, std::string& out);

    static void BeginTransaction();
    // False when the writes did not reach the disk (they stay in memory and are retried at
    // the next Commit, unless another copy owns the store).
    static bool Commit();
    static void Rollback();
    static bool InTransaction();
    // Writes are durable already; kept for callers that flush at known points.
    static void Save() {}
    // Called after every change that landed outside a transaction and after each commit:
    // the browser build copies the store to persistent storage from there. Null: none.
    static void SetChangeHook(void (*hook)());

    // How long a locked store is waited for before the game plays on without it.
    static constexpr int kBusyTimeoutMs = 2000;
    // Tests shorten the wait; <= 0 restores kBusyTimeoutMs.
    static void SetBusyTimeoutForTests(int ms);

  private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };
    static bool Prepare();
    static void Put(std::string_view key, Kind kind, int64_t i, double f, std::string_view s);
};
