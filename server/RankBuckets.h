#pragma once
// How a board's rank is kept without counting its rows: the number of bests per score, and the
// same counts summed over ever wider ranges of scores (256, 65,536 and 16,777,216 scores per
// bucket). The rank of a score is then 1 + the sum of at most about 256 buckets per level
// above it, whatever the number of players; a best that moves changes one bucket per level.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

class RankBuckets {
  public:
    static constexpr int kLevels = 4;
    static constexpr std::array<int64_t, kLevels> kShifts = {0, 8, 16, 24};

    // The buckets above a score, as the rank query takes them: at each level below the top,
    // the open range (low, high) of the buckets that share the next level's bucket with the
    // score; at the top level everything above `low`.
    struct Above {
        std::array<int64_t, kLevels> low{};
        std::array<int64_t, kLevels - 1> high{};
    };
    static Above BucketsAbove(int64_t score);
    static int64_t Bucket(int level, int64_t score) { return score >> kShifts[(size_t)level]; }

    // The changes one transaction makes, summed per (board, level, bucket) and applied in this
    // order, so that writers on one database always lock the counts in the same order.
    using Key = std::tuple<int64_t, int64_t, int64_t>;  // board, level (its shift), bucket
    class Deltas {
      public:
        void Add(int64_t board, int64_t score, int64_t n);
        const std::map<Key, int64_t>& changes() const { return m_changes; }
        void Clear() { m_changes.clear(); }

      private:
        std::map<Key, int64_t> m_changes;
    };
};
