#pragma once
// What the online game service still owes the server (the account, scores, saved games),
// kept in the service's database ("gameservice.sqlite3") until the server has answered it, so
// a game played offline or with the server down reaches it once it answers. Each row carries
// its own retry key: a row sent again after a lost answer still counts once. A row may be
// replaced while it waits (only the newest saved game, the furthest state of a game matter).
// Safe to use from any thread.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

class OnlineOutbox {
  public:
    struct Item {
        int64_t id = 0;
        std::string kind;  // "player", "score", "save"
        std::string slot;  // rows with the same slot replace each other while waiting
        std::string body;
        std::string key;  // the Idempotency-Key
    };

    // path: the database file (":memory:" for tests).
    explicit OnlineOutbox(const std::string& path);
    ~OnlineOutbox();
    OnlineOutbox(const OnlineOutbox&) = delete;
    OnlineOutbox& operator=(const OnlineOutbox&) = delete;

    bool Put(const std::string& kind, const std::string& slot, const std::string& body,
             const std::string& key);
    // The first row in line, or the first of one kind.
    std::optional<Item> Oldest(const std::string& kind = {});
    // Only while the row still holds key: a row replaced during its sending stays.
    void Remove(int64_t id, const std::string& key);
    int64_t Count();

    // Called after every change of the rows and of the files the online service keeps beside
    // them (the browser copies the data folder to its storage then).
    static void SetChangeHook(void (*hook)());
    static void NotifyChanged();

  private:
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};
