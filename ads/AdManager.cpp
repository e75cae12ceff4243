#include "ads/AdManager.h"

#include <memory>

namespace {
std::unique_ptr<AdManager>& Slot() {
    static std::unique_ptr<AdManager> instance;
    return instance;
}
void Call(const AdManager::Callback& c) {
    if (c) c();
}
}  // namespace

AdManager* AdManager::Instance() {
    auto& s = Slot();
    if (!s) s = std::make_unique<AdManager>();
    return s.get();
}

void AdManager::ResetForTests() {
    Slot().reset();
}

void AdManager::ShowBanner(BANNER_TYPE) {}

void AdManager::HideBanner(BANNER_TYPE) {}

AdManager::BANNER_STATE AdManager::GetBannerState(BANNER_TYPE) const {
    return BANNER_STATE::NONE;
}

AdManager::INTERSTITIAL_STATE AdManager::GetInsterstitialState(INTERSTITIAL_TYPE) const {
    return INTERSTITIAL_STATE::NONE;
}

// Nothing is ever loaded: the request completes synchronously, open first.
void AdManager::ShowInterstitial(INTERSTITIAL_TYPE, Callback onOpen, Callback onClose) {
    Call(onOpen);
    Call(onClose);
}

AdManager::REWARD_AD_STATE AdManager::GetRewardState(REWARD_AD_TYPE) const {
    return m_isEnableRemoveRewardAds ? REWARD_AD_STATE::LOAD_SUCCESS : REWARD_AD_STATE::NONE;
}

void AdManager::ShowReward(REWARD_AD_TYPE, Callback onOpen, Callback onClose, Callback onRewarded) {
    m_actionRewardOpen = std::move(onOpen);
    m_actionRewardClose = std::move(onClose);
    m_actionRewardComplete = std::move(onRewarded);
    if (!m_isEnableRemoveRewardAds) return;
    // Copies: a callback may start the next request and replace the stored ones.
    Callback open = m_actionRewardOpen, reward = m_actionRewardComplete,
             close = m_actionRewardClose;
    Call(open);
    Call(reward);
    Call(close);
}
