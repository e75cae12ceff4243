/*
 * Init empties the list first, so a repeated call replaces the back ends rather than adding second
 * copies.
 */
#include "services/AnalyticsManager.h"

#include "services/EngineAnalyticsManager.h"
#include "services/GameAnalyticsManager.h"

void AnalyticsManager::Init() {
    m_listAnalytics.clear();
    m_listAnalytics.push_back(std::make_unique<EngineAnalyticsManager>());
    m_listAnalytics.push_back(std::make_unique<GameAnalyticsManager>());
    for (auto& a : m_listAnalytics) a->Init();
}
