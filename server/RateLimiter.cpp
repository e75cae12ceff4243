/*
 * Limits each key with a token bucket refilled from elapsed time, so no timer runs. Spend and
 * Check both go through Take, which prunes, refills and tests under one mutex. Check takes no
 * token, yet still creates or refreshes the key's bucket.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

// A burst below 1 could never hold a whole token, and a rate of 0 would divide by zero in Take.
RateLimiter::RateLimiter(double perSecond, double burst)
    : m_perSecond(std::max(perSecond, 1e-6)), m_burst(std::max(burst, 1.0)) {}

int64_t RateLimiter::Spend(const std::string& key, Clock::time_point now) {
    return Take(key, now, true);
}

int64_t RateLimiter::Check(const std::string& key, Clock::time_point now) {
    return Take(key, now, false);
}

int64_t RateLimiter::Take(const std::string& key, Clock::time_point now, bool spend) {
    std::lock_guard lock(m_mutex);
    Prune(now);
    auto [it, fresh] = m_buckets.try_emplace(key, Bucket{m_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        double earned = std::chrono::duration<double>(now - b.last).count() * m_perSecond;
        b.tokens = std::min(m_burst, b.tokens + earned);
        b.last = now;
    }
    if (b.tokens >= 1.0) {
        if (spend) b.tokens -= 1.0;
        return 0;
    }
    // With 0.5 tokens at 0.2 a second, 0.5 / 0.2 = 2.5 rounds up to 3 seconds.
    return std::max<int64_t>(1, (int64_t)std::ceil((1.0 - b.tokens) / m_perSecond));
}

void RateLimiter::Prune(Clock::time_point now) {
    // A bucket full again says nothing: dropped once a minute so the map stays small.
    if (now - m_lastPrune < std::chrono::minutes(1)) return;
    m_lastPrune = now;
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        double earned = std::chrono::duration<double>(now - it->second.last).count() * m_perSecond;
        if (it->second.tokens + earned >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}
