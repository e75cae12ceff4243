#pragma once
// Where screens ask for advertisements. This build has no ad network yet: nothing ever
// loads, so rewarded buttons lead to the no-ad notice and an interstitial request completes
// at once (open, then close), which lets every screen that waits on an ad carry on.
// The reward switch (rewarded ads skipped, reward given at once) already works.
#include <cstdint>
#include <functional>

class AdManager {
  public:
    enum class BANNER_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class BANNER_STATE : int32_t { NONE = 0, LOADING = 1, LOAD_SUCCESS = 2, LOAD_FAIL = 3 };
    enum class INTERSTITIAL_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class INTERSTITIAL_STATE : int32_t {
        NONE = 0,
        LOADING = 1,
        LOAD_SUCCESS = 2,
        LOAD_FAIL = 3,
        PLAYING = 4
    };
    enum class REWARD_AD_TYPE : int32_t { NORMAL = 0, MAX = 1 };
    enum class REWARD_AD_STATE : int32_t {
        NONE = 0,
        LOADING = 1,
        LOAD_SUCCESS = 2,
        LOAD_FAIL = 3,
        PLAYING = 4
    };
    using Callback = std::function<void()>;

    static AdManager* Instance();
    static void ResetForTests();

    // Starts the ad network (nothing to start in this build).
    void Init() {}

    void SetRemoveAds(bool isRemoveAds) { m_isEnableRemoveAds = isRemoveAds; }
    void SetRemoveRewardAds(bool isRemove) { m_isEnableRemoveRewardAds = isRemove; }

    void ShowBanner(BANNER_TYPE type);
    void HideBanner(BANNER_TYPE type);
    BANNER_STATE GetBannerState(BANNER_TYPE type) const;

    void ShowInterstitial(INTERSTITIAL_TYPE type, Callback onOpen, Callback onClose);
    INTERSTITIAL_STATE GetInsterstitialState(INTERSTITIAL_TYPE type) const;

    // Callers check GetRewardState first.
    void ShowReward(REWARD_AD_TYPE type, Callback onOpen, Callback onClose, Callback onRewarded);
    REWARD_AD_STATE GetRewardState(REWARD_AD_TYPE type) const;

  private:
    bool m_isEnableRemoveAds = false;
    bool m_isEnableRemoveRewardAds = false;
    Callback m_actionRewardOpen, m_actionRewardClose, m_actionRewardComplete;
};
