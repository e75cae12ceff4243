#pragma once
// GameAnalytics: once started it records the session's start and, when the program quits,
// its end with the length in whole seconds.
#include <cstdint>

#include "services/IBaseAnalytics.h"

class GameAnalyticsManager : public IBaseAnalytics {
  public:
    static constexpr const char* kBackend = "GameAnalytics";
    ~GameAnalyticsManager() override;
    void Init() override;

  private:
    uint64_t m_quitToken = 0;
    uint64_t m_startTicks = 0;
};
