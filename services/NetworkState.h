#pragma once
// Connectivity as the platform reports it, turned into change notices. The platform's reports
// come in bursts and repeat themselves, and a "false" can arrive while the engine still sees a
// route out (a radio handing over): the device then still counts as connected, so a queue that
// waits for the network does not stall on a report it would have to take back a moment later.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "services/INative.h"

class NetworkState {
  public:
    // Whether the engine sees internet reachability other than none; empty: it never does.
    using Reachability = std::function<bool()>;

    explicit NetworkState(Reachability engineReachability = {});

    // A report from the platform: "true" when connected; anything else is not connected unless
    // the engine's reachability says otherwise. Subscribers hear only a change of the flag.
    void CallbackNetworkState(const std::string& state);

    bool GetIsEnableNetwork() const { return isEnableNetwork; }
    INative::Token AddEventChangeNetwork(INative::NetworkSubscriber subscriber);
    void RemoveEventChangeNetwork(INative::Token subscriber);

    bool isEnableNetwork = false;

  private:
    Reachability m_engineReachability;
    Event<bool> m_eventChangeNetworkState;
};
