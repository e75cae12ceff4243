#pragma once
// What the interstitial and rewarded units share about a loaded full-screen ad: answers of a
// unit that is gone or of a superseded request free their ad, and the ad's events reach the
// unit only while it lives, with the unit's log lines ("Admob_Reward NORMAL OnAdClicked").
#include <functional>
#include <memory>
#include <string>

#include "ads/IAdNetwork.h"

namespace AdmobFullScreenEvents {

// Passes the answer on only while the unit lives and `request` is still its latest one.
IAdNetwork::LoadCallback GuardLoad(std::weak_ptr<bool> alive, const uint64_t& latestRequest,
                                   uint64_t request, IAdNetwork::LoadCallback onAnswer);

struct UnitHooks {
    std::function<void(const std::string&)> onOpenFailed;
    std::function<void()> onOpen;
    std::function<void()> onClose;
};

// The event handlers of a loaded ad; clicks, impressions and payments are only logged.
AdEventHandlers Handlers(std::weak_ptr<bool> alive, UnitHooks hooks, bool isEnableLog,
                         const std::string& unitName, const std::string& typeName);

}  // namespace AdmobFullScreenEvents
