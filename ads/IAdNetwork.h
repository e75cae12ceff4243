#pragma once
// The ad network as the adapters use it, one operation per role. This and IConsentService
// are the only code a phone build replaces; each platform installs its own (AdPlatform).
// Every event is raised on the game loop (the adapters ask for that at start).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/IConsentService.h"

class Node;
struct Sprite;

struct AdValue {
    enum class PrecisionType : int32_t {
        Unknown = 0,
        Estimated = 1,
        PublisherProvided = 2,
        Precise = 3
    };
    PrecisionType precision = PrecisionType::Unknown;
    std::string currencyCode;
    int64_t value = 0;  // micros of the currency
    static const char* PrecisionName(PrecisionType p);
};

// Events of one banner, interstitial or rewarded ad. Unset handlers are skipped.
struct AdEventHandlers {
    std::function<void()> onLoaded;                          // banners
    std::function<void(const std::string&)> onFailedToLoad;  // banners
    std::function<void()> onOpened;                          // full screen opened
    std::function<void()> onClosed;                          // full screen closed
    std::function<void(const std::string&)> onFailedToShow;  // full screen failed
    std::function<void()> onClicked;
    std::function<void()> onImpression;
    std::function<void(const AdValue&)> onPaid;
};

struct NativeAdContent {
    const Sprite* icon = nullptr;
    std::vector<const Sprite*> images;
    const Sprite* adChoicesLogo = nullptr;
    std::string headline, body, callToAction;
};

struct NativeEventHandlers {
    std::function<void(uint64_t nativeAd)> onLoaded;
    std::function<void(const std::string&)> onFailedToLoad;
    std::function<void()> onClicked, onClosed, onImpression, onOpening;
};

class IAdNetwork {
  public:
    using Handle = uint64_t;  // 0: none
    using LoadCallback = std::function<void(Handle ad, const std::string& error)>;
    using ErrorCallback = std::function<void(const std::string* error)>;  // null: no error

    virtual ~IAdNetwork() = default;

    // Start-up.
    virtual void OpenAdInspector(ErrorCallback onClosed) = 0;
    virtual void SetRaiseAdEventsOnGameLoop(bool on) = 0;
    virtual void SetDefaultRequestConfiguration() = 0;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void Initialize(std::function<void()> onStarted) = 0;
    // What every later request carries: personalised only with the player's consent.
    virtual void SetRequestConsent(ADS_CONSENT consent) = 0;

    // Banner views: standard size at the bottom of the screen.
    virtual Handle CreateBannerView(const std::string& unitId, AdEventHandlers events) = 0;
    virtual void LoadBanner(Handle banner) = 0;
    virtual void ShowBanner(Handle banner) = 0;
    virtual void HideBanner(Handle banner) = 0;
    virtual void DestroyBanner(Handle banner) = 0;

    // Full-screen ads: the callback answers the ad, or 0 and an error.
    virtual void LoadInterstitial(const std::string& unitId, LoadCallback onLoad) = 0;
    virtual void LoadRewarded(const std::string& unitId, LoadCallback onLoad) = 0;
    virtual void SetAdEvents(Handle ad, AdEventHandlers events) = 0;
    virtual bool CanShowAd(Handle ad) const = 0;
    virtual void ShowInterstitial(Handle ad) = 0;
    virtual void ShowRewarded(Handle ad, std::function<void()> onEarned) = 0;
    virtual void DestroyAd(Handle ad) = 0;

    // Native ads.
    virtual Handle CreateNativeLoader(const std::string& unitId, NativeEventHandlers events) = 0;
    virtual void LoadNative(Handle loader) = 0;
    virtual NativeAdContent GetNativeContent(Handle nativeAd) const = 0;
    // The views that show the ad, so the network can count views and take clicks.
    virtual void RegisterNativeViews(Handle nativeAd, Node* icon, const std::vector<Node*>& images,
                                     Node* adChoices, Node* headline, Node* advertiser) = 0;
};
