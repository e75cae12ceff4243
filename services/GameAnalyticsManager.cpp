/*
 * Init stamps a start tick that the quit handler later turns into whole seconds; the destructor
 * unhooks the handler, which captures this.
 */
#include "services/GameAnalyticsManager.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/AnalyticsPlatform.h"

GameAnalyticsManager::~GameAnalyticsManager() {
    if (m_quitToken) Application::onQuit().Remove(m_quitToken);
}

void GameAnalyticsManager::Init() {
    m_startTicks = SDL_GetTicks64();
    Debug::Log("Analytics : GameAnalytics started");
    AnalyticsPlatform::LogEvent(kBackend, "session_start");
    // A repeated Init restarts the clock but keeps the one handler.
    if (!m_quitToken)
        m_quitToken = Application::onQuit().Add([this] {
            AnalyticsPlatform::LogEvent(
                kBackend, "session_end",
                {{"length", (int64_t)((SDL_GetTicks64() - m_startTicks) / 1000)}});
        });
}
