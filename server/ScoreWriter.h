#pragma once
// Group commit for verified scores: request threads queue their writes and wait; a writer takes
// everything waiting and stores it in one transaction, so one flush to disk acknowledges many
// scores. A write is answered only after the commit that holds it; when a batch fails, its
// writes are tried one by one so a single bad write fails alone.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ServerStore.h"

class ScoreWriter {
  public:
    // Stores the writes in one transaction and answers one outcome per write, in order, or
    // throws (nothing stored).
    using Commit = std::function<std::vector<ScoreStored>(const std::vector<const ScoreWrite*>&)>;

    ScoreWriter(size_t writers, size_t maxBatch, Commit commit);
    // Writes still queued are stored before the writers end.
    ~ScoreWriter();

    // Blocks until the write is committed; throws StoreError when it could not be.
    ScoreStored Submit(const ScoreWrite& write);

  private:
    struct Pending {
        const ScoreWrite* write;
        std::promise<ScoreStored> done;
    };
    void Run();
    void Store(std::vector<Pending*>& batch);

    Commit m_commit;
    size_t m_maxBatch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
