#pragma once
// Token buckets by key (an address, a player, an address's failed sign-ins): each key may
// spend `burst` at once and earns `perSecond` back. Kept in this process: every server
// process limits on its own.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perSecond, double burst);
    // 0 when allowed (and spent); otherwise the whole seconds until one is earned.
    int64_t Spend(const std::string& key, Clock::time_point now = Clock::now());
    // Whether the key would be refused now, without spending.
    int64_t Check(const std::string& key, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    int64_t Take(const std::string& key, Clock::time_point now, bool spend);
    void Prune(Clock::time_point now);

    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastPrune{};
};
