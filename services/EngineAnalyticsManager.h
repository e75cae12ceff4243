#pragma once
// The engine vendor's analytics: it starts with the program and needs no set-up.
#include "services/IBaseAnalytics.h"

class EngineAnalyticsManager : public IBaseAnalytics {
  public:
    void Init() override {}
};
