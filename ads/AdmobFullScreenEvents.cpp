/*
 * Wraps the callbacks that full-screen units hand to the network, so that late answers and events
 * do not reach a unit that no longer exists. Each wrapper holds a weak pointer to the unit's alive
 * flag and tests it before calling on.
 */
#include "ads/AdmobFullScreenEvents.h"

#include <fmt/format.h>

#include "ads/AdPlatform.h"
#include "engine/Debug.h"

namespace AdmobFullScreenEvents {

// The counter is captured by reference and the request number by value, so they are compared when
// the answer arrives. If request 1 answers after a second Load has raised the counter to 2, its ad
// is destroyed.
IAdNetwork::LoadCallback GuardLoad(std::weak_ptr<bool> alive, const uint64_t& latestRequest,
                                   uint64_t request, IAdNetwork::LoadCallback onAnswer) {
    return [alive = std::move(alive), &latestRequest, request, onAnswer = std::move(onAnswer)](
               IAdNetwork::Handle ad, const std::string& error) {
        // latestRequest belongs to the unit: it is read only while the unit lives.
        if (alive.expired() || request != latestRequest) {
            // No unit has taken this handle, so it has to be freed here; a failed load brings
            // none.
            if (ad) AdPlatform::Network().DestroyAd(ad);
            return;
        }
        onAnswer(ad, error);
    };
}

AdEventHandlers Handlers(std::weak_ptr<bool> alive, UnitHooks hooks, bool isEnableLog,
                         const std::string& unitName, const std::string& typeName) {
    AdEventHandlers ev;
    // The network may outlive the unit (an ad on screen keeps its events).
    ev.onFailedToShow = [alive, f = std::move(hooks.onOpenFailed)](const std::string& e) {
        if (!alive.expired()) f(e);
    };
    // Hooks are called without an empty check, so callers must fill all three.
    ev.onOpened = [alive, f = std::move(hooks.onOpen)] {
        if (!alive.expired()) f();
    };
    ev.onClosed = [alive, f = std::move(hooks.onClose)] {
        if (!alive.expired()) f();
    };
    if (isEnableLog) {
        ev.onClicked = [unitName, typeName] {
            Debug::Log(fmt::format("{} {} OnAdClicked", unitName, typeName));
        };
        ev.onImpression = [unitName, typeName] {
            Debug::Log(fmt::format("{} {} OnAdImpressionRecorded", unitName, typeName));
        };
        ev.onPaid = [unitName, typeName](const AdValue& v) {
            Debug::Log(fmt::format("{} {} OnAdPaid\nPrecision : {}\nCurrencyCode : {}\nValue : {}",
                                   unitName, typeName, AdValue::PrecisionName(v.precision),
                                   v.currencyCode, v.value));
        };
    }
    return ev;
}

}  // namespace AdmobFullScreenEvents
