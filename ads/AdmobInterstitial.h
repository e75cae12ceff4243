#pragma once
// The interstitial unit: the loaded ad (or none), its state, and the subscribers told of
// every change. Closing or failing to show starts the next load.
#include <functional>
#include <memory>
#include <string>

#include "ads/AdEnums.h"
#include "ads/AdRetryBackoff.h"
#include "ads/IAdNetwork.h"
#include "engine/Event.h"

class AdmobInterstitial {
  public:
    using Callback = std::function<void()>;

    AdmobInterstitial(AdEnums::INTERSTITIAL_TYPE interstitialType, std::string id, bool isEnableLog,
                      Callback onOpen, Callback onClose);
    ~AdmobInterstitial();

    void Load();
    AdEnums::INTERSTITIAL_STATE GetState();
    void Show();

    void CallbackOpen();
    void CallbackClose();
    void CallbackOpenFailed(const std::string& error);

    IAdNetwork::Handle interstitialAd = 0;
    AdEnums::INTERSTITIAL_TYPE type;
    Event<AdEnums::INTERSTITIAL_STATE> m_onChangeState;

  private:
    void SetState(AdEnums::INTERSTITIAL_STATE state);
    void OnLoadAnswer(IAdNetwork::Handle ad, const std::string& error);
    void DestroyAd();

    AdEnums::INTERSTITIAL_STATE m_state = AdEnums::INTERSTITIAL_STATE::NONE;
    std::string m_id;
    bool m_isEnableLog = false;
    Callback m_onOpen, m_onClose;
    AdRetryBackoff m_backoff;
    bool m_isShowing = false;
    // Answers of superseded requests are dropped.
    uint64_t m_request = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
