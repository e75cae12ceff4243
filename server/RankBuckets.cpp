#include "server/RankBuckets.h"

RankBuckets::Above RankBuckets::BucketsAbove(int64_t score) {
    Above a;
    for (int l = 0; l < kLevels; ++l) a.low[(size_t)l] = Bucket(l, score);
    // The buckets of level l under one bucket of level l + 1 are those with the same
    // higher bits: [parent << width, (parent + 1) << width).
    for (int l = 0; l + 1 < kLevels; ++l) {
        const int64_t width = kShifts[(size_t)l + 1] - kShifts[(size_t)l];
        a.high[(size_t)l] = (Bucket(l + 1, score) + 1) * (int64_t{1} << width);
    }
    return a;
}

void RankBuckets::Deltas::Add(int64_t board, int64_t score, int64_t n) {
    for (int l = 0; l < kLevels; ++l) {
        auto it = m_changes.emplace(Key{board, kShifts[(size_t)l], Bucket(l, score)}, 0).first;
        it->second += n;
    }
}
