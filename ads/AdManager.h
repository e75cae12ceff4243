#pragma once
// The one place screens ask for advertisements: the bottom banner, an interstitial when a
// result closes, rewarded ads with open/close/reward callbacks, and the content of native
// ads as copies. It owns the ad-free switch (banner, interstitials and native ads off;
// rewarded ads stay) and the reward-ads-off switch (the reward is given at once), hides
// the network behind IAdsManager, and brings every network callback back to the game loop
// through a queue that runs at most one callback per frame. A node under the persistent
// root, so it lives for the whole run.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "ads/AdEnums.h"
#include "ads/AdmobNativeData.h"
#include "ads/IAdsManager.h"
#include "engine/Node.h"

class AdmobNativeManager;

class AdManager : public Node {
  public:
    using BANNER_TYPE = AdEnums::BANNER_TYPE;
    using BANNER_STATE = AdEnums::BANNER_STATE;
    using INTERSTITIAL_TYPE = AdEnums::INTERSTITIAL_TYPE;
    using INTERSTITIAL_STATE = AdEnums::INTERSTITIAL_STATE;
    using REWARD_AD_TYPE = AdEnums::REWARD_AD_TYPE;
    using REWARD_AD_STATE = AdEnums::REWARD_AD_STATE;
    using NATIVE_TYPE = AdEnums::NATIVE_TYPE;
    using NATIVE_STATE = AdEnums::NATIVE_STATE;
    using Callback = std::function<void()>;

    AdManager();
    ~AdManager() override;

    // The live instance, else one found in the loaded scenes, else a new node "AdManager"
    // under the persistent root.
    static AdManager* Instance();
    // Deletes the instance and the platform's ad network (tests).
    static void ResetForTests();

    // Once, at start-up, before the stored ad-free flag is applied.
    void Init();
    bool isInit() const { return m_adsManager != nullptr; }

    void SetRemoveAds(bool isRemoveAds);
    void SetRemoveRewardAds(bool isRemove) { m_isEnableRemoveRewardAds = isRemove; }
    bool isRemoveAds() const { return m_isEnableRemoveAds; }

    void ShowBanner(BANNER_TYPE type);
    void HideBanner(BANNER_TYPE type);
    BANNER_STATE GetBannerState(BANNER_TYPE type) const;
    // Banner state changes are not broadcast: accepted and ignored.
    void AddChangeBannerStateEvent(std::function<void(BANNER_STATE)>, BANNER_TYPE) {}
    void RemoveChangeBannerStateEvent(const void*, BANNER_TYPE) {}

    void ShowInterstitial(INTERSTITIAL_TYPE type, Callback onOpen, Callback onClose);
    INTERSTITIAL_STATE GetInsterstitialState(INTERSTITIAL_TYPE type) const;
    void AddChangeInterstitialStateEvent(std::function<void(INTERSTITIAL_STATE)> subscriber,
                                         INTERSTITIAL_TYPE type, const void* owner);
    void RemoveChangeInterstitialStateEvent(const void* owner, INTERSTITIAL_TYPE type);

    // Callers check GetRewardState first.
    void ShowReward(REWARD_AD_TYPE type, Callback onOpen, Callback onClose, Callback onRewarded);
    REWARD_AD_STATE GetRewardState(REWARD_AD_TYPE type) const;
    void AddEventChangeRewardState(std::function<void(REWARD_AD_STATE)> subscriber,
                                   REWARD_AD_TYPE type, const void* owner);
    void RemoveEventChangeRewardState(const void* owner, REWARD_AD_TYPE type);

    bool IsEnableNativeAds(NATIVE_TYPE type) const;
    AdmobNativeData GetAdmobNativeData(NATIVE_TYPE type) const;
    void ReloadNative(NATIVE_TYPE type);
    void SetNativeObjects(Node* objIcon, const std::vector<Node*>& listImageObjs, Node* objAdChoice,
                          Node* objHeadline, Node* objBodyText, NATIVE_TYPE type);

    void AddCallbackEvent(Callback callback);
    void CallbackWaitAction(float waitTime, Callback waitAction);

    // Whether a full-screen ad was asked for and has not closed yet.
    bool isFullScreenAdShowing() const { return m_isFullScreenShowing; }
    size_t queuedCallbacks() const { return m_queueCallbacks.size(); }
    IAdsManager* adsManager() const { return m_adsManager.get(); }

  protected:
    void Update() override;

  private:
    void CallbackInitComplete();
    void CallbackInterstitialOpen();
    void CallbackInterstitialClose();
    void CallbackRewardOpen();
    void CallbackRewardClose();
    void CallbackRewardComplete();
    void CallBackNativeLoaded(NATIVE_TYPE type);

    std::deque<Callback> m_queueCallbacks;
    bool m_isCallEvent = false;
    Callback m_actionInterstitialOpen, m_actionInterstitialClose;
    Callback m_actionRewardOpen, m_actionRewardClose, m_actionRewardComplete;
    std::array<AdmobNativeData, static_cast<size_t>(NATIVE_TYPE::MAX)> m_arrayNativeData;
    std::unique_ptr<AdmobNativeManager> m_nativeManager;
    std::unique_ptr<IAdsManager> m_adsManager;
    bool m_isEnableRemoveAds = false;
    bool m_isEnableRemoveRewardAds = false;
    bool m_isFullScreenShowing = false;
};
