#pragma once
// The ad network of a platform that has none (yet): nothing starts, every load answers
// "not available" and nothing is ever shown. With ConsentNone beside it the adapters never
// get this far, since the consent check fails first; this answers anyway if they do.
#include "ads/IAdNetwork.h"

class AdNetworkNone : public IAdNetwork {
  public:
    static constexpr const char* kNotAvailable = "not available";

    void OpenAdInspector(ErrorCallback onClosed) override;
    void SetRaiseAdEventsOnGameLoop(bool) override {}
    void SetDefaultRequestConfiguration() override {}
    void SetiOSAppPauseOnBackground(bool) override {}
    // Never calls onStarted: no unit loads.
    void Initialize(std::function<void()> onStarted) override;
    void SetRequestConsent(ADS_CONSENT) override {}

    Handle CreateBannerView(const std::string&, AdEventHandlers) override { return 0; }
    void LoadBanner(Handle) override {}
    void ShowBanner(Handle) override {}
    void HideBanner(Handle) override {}
    void DestroyBanner(Handle) override {}

    void LoadInterstitial(const std::string& unitId, LoadCallback onLoad) override;
    void LoadRewarded(const std::string& unitId, LoadCallback onLoad) override;
    void SetAdEvents(Handle, AdEventHandlers) override {}
    bool CanShowAd(Handle) const override { return false; }
    void ShowInterstitial(Handle) override {}
    void ShowRewarded(Handle, std::function<void()>) override {}
    void DestroyAd(Handle) override {}

    Handle CreateNativeLoader(const std::string&, NativeEventHandlers) override { return 0; }
    void LoadNative(Handle) override {}
    NativeAdContent GetNativeContent(Handle) const override { return {}; }
    void RegisterNativeViews(Handle, Node*, const std::vector<Node*>&, Node*, Node*,
                             Node*) override {}
};
