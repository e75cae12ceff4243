/*
 * Separates the ad policy from the concrete network, so the policy can work with any adapter that
 * implements these calls. Show and hide calls return nothing; what became of them is learned
 * through the Init callbacks, the state subscriptions or the state getters.
 */
#pragma once
// What the ad policy needs from an ad-network adapter. The adapter starts the network after
// the consent check and reports back through the eight callbacks given to Init.
#include <functional>

#include "ads/AdEnums.h"

class IAdsManager {
  public:
    using Callback = std::function<void()>;
    using WaitForAction = std::function<void(float seconds, Callback action)>;
    using AddCallbackEvent = std::function<void(Callback job)>;
    using InterstitialSubscriber = std::function<void(AdEnums::INTERSTITIAL_STATE)>;
    using RewardSubscriber = std::function<void(AdEnums::REWARD_AD_STATE)>;

    // Virtual so that an adapter can be deleted through a pointer to this interface.
    virtual ~IAdsManager() = default;

    // Six of the parameters share the type Callback, so the compiler accepts them in the wrong
    // order. Check each position when changing a call or an override.
    virtual void Init(WaitForAction waitForAction, Callback onInitComplete,
                      Callback onOpenInterstitial, Callback onCloseInterstitial,
                      Callback onOpenReward, Callback onCloseReward, Callback onCompleteReward,
                      AddCallbackEvent onAddCallbackEvent) = 0;
    virtual void Release() = 0;
    virtual void ShowBanner(AdEnums::BANNER_TYPE type) = 0;
    virtual void HideBanner(AdEnums::BANNER_TYPE type) = 0;
    virtual AdEnums::BANNER_STATE GetBannerState(AdEnums::BANNER_TYPE type) = 0;
    virtual void ShowInterstitial(AdEnums::INTERSTITIAL_TYPE type) = 0;
    // Subscribers are identified by owner for removal.
    virtual void AddChangeInterstitialState(AdEnums::INTERSTITIAL_TYPE type,
                                            InterstitialSubscriber subscriber,
                                            const void* owner) = 0;
    // Removal goes by owner because std::function objects cannot be compared with each other. Pass
    // the same pointer that was used when adding.
    virtual void RemoveChangeInterstitialState(AdEnums::INTERSTITIAL_TYPE type,
                                               const void* owner) = 0;
    virtual AdEnums::INTERSTITIAL_STATE GetInterstitialState(AdEnums::INTERSTITIAL_TYPE type) = 0;
    virtual void ShowReward(AdEnums::REWARD_AD_TYPE type) = 0;
    virtual void AddChangeRewardState(AdEnums::REWARD_AD_TYPE type, RewardSubscriber subscriber,
                                      const void* owner) = 0;
    // A subscriber that captures its owner must be removed before that owner is destroyed.
    virtual void RemoveChangeRewardState(AdEnums::REWARD_AD_TYPE type, const void* owner) = 0;
    // Not const, since a state query may do work: AdmobReward::GetState can restart a failed load.
    virtual AdEnums::REWARD_AD_STATE GetRewardState(AdEnums::REWARD_AD_TYPE type) = 0;
};
