/*
 * Turns blocking Submit calls into batched commits. Submit queues a pointer to a Pending on its
 * own stack and sleeps on its future; a thread in Run moves waiting pointers into its own batch,
 * and Store fulfils each promise with a result or an exception. The mutex guards the queue and the
 * stopping flag, and is released before the commit so that new writes can queue meanwhile.
 */
#include "server/ScoreWriter.h"

#include <algorithm>
#include <cstdio>

ScoreWriter::ScoreWriter(size_t writers, size_t maxBatch, Commit commit)
    : m_commit(std::move(commit)), m_maxBatch(std::max<size_t>(1, maxBatch)) {
    for (size_t i = 0; i < std::max<size_t>(1, writers); ++i)
        m_threads.emplace_back([this] { Run(); });
}

ScoreWriter::~ScoreWriter() {
    {
        // Set under the mutex, so a writer cannot miss the wake-up between testing the flag and
        // going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
}

ScoreStored ScoreWriter::Submit(const ScoreWrite& write) {
    // The queue holds only this address; it stays valid because the function does not return
    // before the promise is fulfilled.
    Pending p{&write, {}};
    auto answer = p.done.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&p);
    }
    m_wake.notify_one();
    return answer.get();
}

void ScoreWriter::Run() {
    std::vector<Pending*> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;  // stopping, and nothing left to store
            // Whatever queued while the last commit was flushing goes into this one.
            while (!m_queue.empty() && batch.size() < m_maxBatch) {
                batch.push_back(m_queue.front());
                m_queue.pop_front();
            }
        }
        Store(batch);
        batch.clear();
    }
}

void ScoreWriter::Store(std::vector<Pending*>& batch) {
    std::vector<const ScoreWrite*> writes;
    writes.reserve(batch.size());
    for (Pending* p : batch) writes.push_back(p->write);
    auto commit = [&](const std::vector<const ScoreWrite*>& w) {
        std::vector<ScoreStored> out = m_commit(w);
        // Outcomes are matched to waiting callers by index, so the counts must agree before one is
        // handed out.
        if (out.size() != w.size()) throw StoreError("a batch answered the wrong count");
        return out;
    };
    try {
        std::vector<ScoreStored> out = commit(writes);
        for (size_t i = 0; i < batch.size(); ++i) batch[i]->done.set_value(out[i]);
        return;
    } catch (const std::exception& e) {
        // A lone write gets its error at once, since trying it again by itself would repeat the
        // same commit.
        if (batch.size() == 1) {
            batch[0]->done.set_exception(std::current_exception());
            return;
        }
        std::fprintf(stderr, "orrivale-server: a batch of %zu scores failed (%s); one by one\n",
                     batch.size(), e.what());
    } catch (...) {
        if (batch.size() == 1) {
            batch[0]->done.set_exception(std::current_exception());
            return;
        }
    }
    // Each write now has its own commit, so one caller's exception does not reach the others.
    for (Pending* p : batch) {
        try {
            p->done.set_value(commit({p->write})[0]);
        } catch (...) {
            p->done.set_exception(std::current_exception());
        }
    }
}
