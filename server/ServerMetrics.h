#pragma once
// Counters for GET /v1/metrics, in Prometheus' text format.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class ServerMetrics {
  public:
    void Request(int status, double seconds);
    std::atomic<int64_t> scoresAccepted{0};
    std::atomic<int64_t> scoresRefused{0};
    std::atomic<int64_t> scoresRetried{0};
    std::atomic<int64_t> rateLimited{0};
    std::atomic<int64_t> badTokens{0};
    std::atomic<int64_t> storeErrors{0};
    std::atomic<int64_t> verifyMicros{0};  // time spent replaying accepted and refused games

    std::string Text() const;

  private:
    std::array<std::atomic<int64_t>, 6> m_byClass{};  // 1xx .. 5xx, [0] anything else
    std::atomic<int64_t> m_requests{0};
    std::atomic<int64_t> m_micros{0};
};
