/*
 * Folds each platform report and the engine's own reachability into one flag and invokes the
 * subscribers only when that flag flips.
 */
#include "services/NetworkState.h"

#include <utility>

NetworkState::NetworkState(Reachability engineReachability)
    : m_engineReachability(std::move(engineReachability)) {}

void NetworkState::CallbackNetworkState(const std::string& state) {
    bool connected = state == "true" || (m_engineReachability && m_engineReachability());
    if (connected == isEnableNetwork) return;
    // Set before the event, so a subscriber that reads the flag sees the new value.
    isEnableNetwork = connected;
    m_eventChangeNetworkState.Invoke(connected);
}

INative::Token NetworkState::AddEventChangeNetwork(INative::NetworkSubscriber subscriber) {
    return m_eventChangeNetworkState.Add(std::move(subscriber));
}

void NetworkState::RemoveEventChangeNetwork(INative::Token subscriber) {
    m_eventChangeNetworkState.Remove(subscriber);
}
