/*
 * Implements the IAdsManager interface on top of per-type unit objects, which it owns in three
 * maps for banners, interstitials and rewarded ads. The callbacks that Init receives have matching
 * members here, next to the consent check whose outcome gdpr() exposes. Native ads are not part of
 * this interface; AdmobNativeManager handles them separately.
 */
#pragma once
// The ad-network adapter: one unit object per ad unit, started after the consent check.
#include <map>
#include <memory>

#include "ads/AdmobBanner.h"
#include "ads/AdmobInterstitial.h"
#include "ads/AdmobReward.h"
#include "ads/GDPRManager.h"
#include "ads/IAdsManager.h"

class AdmobManager : public IAdsManager {
  public:
    AdmobManager();
    ~AdmobManager() override;

    void Init(WaitForAction waitForAction, Callback onInitComplete, Callback onOpenInterstitial,
              Callback onCloseInterstitial, Callback onOpenReward, Callback onCloseReward,
              Callback onCompleteReward, AddCallbackEvent onAddCallbackEvent) override;
    void Release() override;
    void ShowBanner(AdEnums::BANNER_TYPE type) override;
    void HideBanner(AdEnums::BANNER_TYPE type) override;
    AdEnums::BANNER_STATE GetBannerState(AdEnums::BANNER_TYPE type) override;
    void ShowInterstitial(AdEnums::INTERSTITIAL_TYPE type) override;
    void AddChangeInterstitialState(AdEnums::INTERSTITIAL_TYPE type,
                                    InterstitialSubscriber subscriber, const void* owner) override;
    void RemoveChangeInterstitialState(AdEnums::INTERSTITIAL_TYPE type, const void* owner) override;
    AdEnums::INTERSTITIAL_STATE GetInterstitialState(AdEnums::INTERSTITIAL_TYPE type) override;
    void ShowReward(AdEnums::REWARD_AD_TYPE type) override;
    void AddChangeRewardState(AdEnums::REWARD_AD_TYPE type, RewardSubscriber subscriber,
                              const void* owner) override;
    void RemoveChangeRewardState(AdEnums::REWARD_AD_TYPE type, const void* owner) override;
    AdEnums::REWARD_AD_STATE GetRewardState(AdEnums::REWARD_AD_TYPE type) override;

    void CallbackOpenInterstitial();
    void CallbackCloseInterstitial();
    void CallbackOnOpenReward();
    void CallbackOnCloseReward();
    void CallbackOnCompleteReward();

    // False from construction on, so a caller can ask before Init has run.
    bool isNetworkStarted() const { return m_isStarted; }
    // The reference points into this object and must not be kept beyond its life. Its result()
    // tells a pending check from a failed update or a refusal.
    const GDPRManager& gdpr() const { return m_gdpr; }

  private:
    void StartNetwork();
    void OnNetworkStarted();

    // Each map owns its units: erasing an entry destroys the unit, and an AdmobReward then also
    // gives its held ad back to the network. Look types up with find, because operator[] would
    // insert a null pointer for a type that has no unit.
    std::map<AdEnums::BANNER_TYPE, std::unique_ptr<AdmobBanner>> m_dicBanner;
    std::map<AdEnums::INTERSTITIAL_TYPE, std::unique_ptr<AdmobInterstitial>> m_dicInterstitial;
    std::map<AdEnums::REWARD_AD_TYPE, std::unique_ptr<AdmobReward>> m_dicReward;

    // Empty until assigned. Calling an empty std::function throws, so test an optional one before
    // the call.
    WaitForAction m_waitForAction;
    Callback m_onInitComplete, m_onOpenInterstitial, m_onCloseInterstitial, m_onOpenReward,
        m_onCloseReward, m_onCompleteReward;
    AddCallbackEvent m_onAddCallbackEvent;
    GDPRManager m_gdpr;
    bool m_isTestAds = false;
    bool m_isStarted = false;
    // Declared last and therefore destroyed first among the members, so weak references to it
    // expire before the callbacks and units above are gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
