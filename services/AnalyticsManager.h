#pragma once
// Starts the analytics back ends, in order: the engine vendor's, then GameAnalytics. The game
// sends no events of its own; what reaches the platform is what the back ends send by
// themselves once started.
#include <memory>
#include <vector>

#include "services/IBaseAnalytics.h"
#include "util/Singleton.h"

class AnalyticsManager : public Singleton<AnalyticsManager> {
  public:
    void Init();

    std::vector<std::unique_ptr<IBaseAnalytics>> m_listAnalytics;
};
