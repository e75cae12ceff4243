#pragma once
// Where a platform's analytics events go: its back ends' dependency check and the recording
// of finished events (one JSON object each). AnalyticsPlatform keeps the queue, the collection
// switch and the player's consent; this only records what it is handed.
#include <cstdint>
#include <deque>
#include <string>

class IAnalyticsPlatform {
  public:
    virtual ~IAnalyticsPlatform() = default;
    // AnalyticsPlatform::DEPENDENCY_STATUS: 0 when the back ends can record here.
    virtual int32_t CheckDependencies() = 0;
    // Records the events, oldest first. False: none was recorded, they stay for a later try.
    virtual bool Record(const std::deque<std::string>& events) = 0;
};
