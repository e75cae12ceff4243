#pragma once
// The rewarded unit: the loaded ad (or none), its state, and the subscribers told of
// every change. The reward-earned callback runs at most once per showing; closing or
// failing to show starts the next load.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdEnums.h"
#include "ads/AdRetryBackoff.h"
#include "ads/IAdNetwork.h"
#include "engine/Event.h"

class AdmobReward {
  public:
    using Callback = std::function<void()>;

    AdmobReward(AdEnums::REWARD_AD_TYPE rewardType, std::string id, bool isEnableLog,
                Callback onOpen, Callback onClose, Callback onComplete);
    ~AdmobReward();

    void Load();
    AdEnums::REWARD_AD_STATE GetState();
    void Show();

    void CallbackOpen();
    void CallbackClose();
    void CallbackOpenFailed(const std::string& error);

    IAdNetwork::Handle m_rewardAds = 0;
    AdEnums::REWARD_AD_TYPE m_type;
    Event<AdEnums::REWARD_AD_STATE> m_onChangeState;

  private:
    void SetState(AdEnums::REWARD_AD_STATE state);
    void OnLoadAnswer(IAdNetwork::Handle ad, const std::string& error);
    void DestroyAd();

    AdEnums::REWARD_AD_STATE m_state = AdEnums::REWARD_AD_STATE::NONE;
    std::string m_id;
    bool m_isEnableLog = false;
    Callback m_onOpen, m_onClose, m_onComplete;
    AdRetryBackoff m_backoff;
    bool m_isShowing = false;
    // Answers of superseded requests are dropped.
    uint64_t m_request = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
