#pragma once
// Stored key-value preferences (ints, floats, strings) in one SQLite table `prefs`.
// Writes outside a transaction land at once; writes between BeginTransaction and Commit land
// together or not at all. A store that cannot be opened, or is not a database, is moved aside
// and replaced by a fresh one.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class PlayerPrefs {
  public:
    // Opens (or creates) "prefs.sqlite3" in folder; false only if even a fresh store fails,
    // in which case an in-memory store is used.
    static bool Open(const std::string& folder);
    static bool OpenInMemory();
    static void Close();
    static bool IsOpen();
    static std::string path();

    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static void BeginTransaction();
    static bool Commit();
    static void Rollback();
    static bool InTransaction();
    // Writes are durable already; kept for callers that flush at known points.
    static void Save() {}
    // Called after every change that landed outside a transaction and after each commit:
    // the browser build copies the store to persistent storage from there. Null: none.
    static void SetChangeHook(void (*hook)());

  private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };
    static bool OpenPath(const std::string& file);
    static bool Prepare();
    static void Put(std::string_view key, Kind kind, int64_t i, double f, std::string_view s);
    static bool Get(std::string_view key, Kind kind, sqlite3_stmt** row);
};
