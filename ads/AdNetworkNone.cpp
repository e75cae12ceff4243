/*
 * Answers each load before the call returns, with handle 0 and an error text, and drops the start
 * callback.
 */
#include "ads/AdNetworkNone.h"

#include <string>

#include "engine/Debug.h"

void AdNetworkNone::OpenAdInspector(ErrorCallback onClosed) {
    // The callback gets a pointer to this local, valid only during the call.
    const std::string why = kNotAvailable;
    if (onClosed) onClosed(&why);
}

void AdNetworkNone::Initialize(std::function<void()>) {
    Debug::LogWarning("Ads: the ad network is not available on this platform");
}

void AdNetworkNone::LoadInterstitial(const std::string&, LoadCallback onLoad) {
    if (onLoad) onLoad(0, kNotAvailable);
}

void AdNetworkNone::LoadRewarded(const std::string&, LoadCallback onLoad) {
    if (onLoad) onLoad(0, kNotAvailable);
}
