// The group commit's queue: waiting writes share one commit, and a failing batch is stored
// again one write at a time so only the bad write fails.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "server/ScoreWriter.h"

namespace {

ScoreWrite Write(int64_t score) {
    ScoreWrite w;
    w.playerId = 1;
    w.score = score;
    return w;
}

TEST(ScoreWriterTest, WaitingWritesShareACommitAndABadOneFailsAlone) {
    std::mutex mutex;
    std::vector<size_t> batches;  // the size of each commit that stored
    std::atomic<bool> release{false};
    ScoreWriter writer(1, 64, [&](const std::vector<const ScoreWrite*>& batch) {
        // A slow commit: everything sent meanwhile queues behind it.
        while (!release) std::this_thread::yield();
        std::vector<ScoreStored> out;
        for (const ScoreWrite* w : batch) {
            if (w->score < 0) throw StoreError("refused");
            out.push_back(ScoreStored{false, w->score * 10});
        }
        std::lock_guard lock(mutex);
        batches.push_back(batch.size());
        return out;
    });
    // Sends the scores at once while commits are held back; answers -99 for a refusal.
    auto send = [&](const std::vector<int64_t>& scores) {
        std::vector<int64_t> answers(scores.size(), 0);
        std::vector<std::thread> threads;
        release = false;
        for (size_t i = 0; i < scores.size(); ++i)
            threads.emplace_back([&, i] {
                try {
                    answers[i] = writer.Submit(Write(scores[i])).score;
                } catch (const StoreError&) {
                    answers[i] = -99;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release = true;
        for (auto& t : threads) t.join();
        return answers;
    };
    EXPECT_EQ(send({1, 2, 3, 4, 5, 6, 7, 8}),
              (std::vector<int64_t>{10, 20, 30, 40, 50, 60, 70, 80}));
    {
        std::lock_guard lock(mutex);
        EXPECT_LT(batches.size(), 8u);  // some shared a commit
        batches.clear();
    }
    EXPECT_EQ(send({1, 2, -1, 4, 5, 6}), (std::vector<int64_t>{10, 20, -99, 40, 50, 60}));
    std::lock_guard lock(mutex);
    size_t stored = 0;
    for (size_t b : batches) stored += b;
    EXPECT_EQ(stored, 5u);  // each good write committed once, the bad one never
}

}  // namespace
