#include "ads/AdmobReward.h"

#include "ads/AdPlatform.h"
#include "engine/Debug.h"
#include "engine/Time.h"

using RS = AdEnums::REWARD_AD_STATE;

AdmobReward::AdmobReward(AdEnums::REWARD_AD_TYPE rewardType, std::string id, bool isEnableLog,
                         Callback onOpen, Callback onClose, Callback onComplete)
    : m_type(rewardType),
      m_id(std::move(id)),
      m_isEnableLog(isEnableLog),
      m_onOpen(std::move(onOpen)),
      m_onClose(std::move(onClose)),
      m_onComplete(std::move(onComplete)) {}

AdmobReward::~AdmobReward() {
    *m_alive = false;
    DestroyAd();
}

void AdmobReward::DestroyAd() {
    if (m_rewardAds) AdPlatform::Network().DestroyAd(m_rewardAds);
    m_rewardAds = 0;
}

void AdmobReward::SetState(RS state) {
    m_state = state;
    m_onChangeState.Invoke(state);
}

void AdmobReward::Load() {
    DestroyAd();
    const uint64_t request = ++m_request;
    std::weak_ptr<bool> alive = m_alive;
    SetState(RS::LOADING);
    AdPlatform::Network().LoadRewarded(
        m_id, [this, alive, request](IAdNetwork::Handle ad, const std::string& error) {
            if (alive.expired()) {
                if (ad) AdPlatform::Network().DestroyAd(ad);
                return;
            }
            if (request != m_request) {
                if (ad) AdPlatform::Network().DestroyAd(ad);
                return;
            }
            OnLoadAnswer(ad, error);
        });
}

void AdmobReward::OnLoadAnswer(IAdNetwork::Handle ad, const std::string& error) {
    const std::string name = AdEnums::TypeName(m_type);
    if (!ad || !error.empty()) {
        if (ad) AdPlatform::Network().DestroyAd(ad);
        m_backoff.OnFail(Time::realtimeSinceStartup);
        SetState(RS::LOAD_FAIL);
        if (m_isEnableLog)
            Debug::LogErrorFormat("Admob_Reward {0} OnAdFailedToLoad : {1}", name, error);
        return;
    }
    m_rewardAds = ad;
    AdEventHandlers ev;
    // The network may outlive this unit (an ad on screen keeps its events).
    std::weak_ptr<bool> alive = m_alive;
    ev.onFailedToShow = [this, alive](const std::string& e) {
        if (!alive.expired()) CallbackOpenFailed(e);
    };
    ev.onOpened = [this, alive] {
        if (!alive.expired()) CallbackOpen();
    };
    ev.onClosed = [this, alive] {
        if (!alive.expired()) CallbackClose();
    };
    if (m_isEnableLog) {
        ev.onClicked = [name] { Debug::LogFormat("Admob_Reward {0} OnAdClicked", name); };
        ev.onImpression = [name] {
            Debug::LogFormat("Admob_Reward {0} OnAdImpressionRecorded", name);
        };
        ev.onPaid = [name](const AdValue& v) {
            Debug::LogFormat(
                "Admob_Reward {0} OnAdPaid\nPrecision : {1}\nCurrencyCode : {2}\nValue : {3}", name,
                AdValue::PrecisionName(v.precision), v.currencyCode, v.value);
        };
    }
    AdPlatform::Network().SetAdEvents(ad, std::move(ev));
    m_backoff.OnSuccess();
    SetState(RS::LOAD_SUCCESS);
    if (m_isEnableLog) Debug::LogFormat("Admob_Reward {0} OnAdLoaded", name);
}

// A held ad is not re-validated: an expired one fails to show, which loads the next.
RS AdmobReward::GetState() {
    if (m_state == RS::LOAD_FAIL && m_backoff.IsReady(Time::realtimeSinceStartup)) Load();
    return m_state;
}

void AdmobReward::Show() {
    // The ad on screen is not shown twice; its close is still to come.
    if (!m_rewardAds || m_isShowing) return;
    m_isShowing = true;
    // One reward per showing, whatever the network reports.
    auto earned = std::make_shared<bool>(false);
    std::weak_ptr<bool> alive = m_alive;
    AdPlatform::Network().ShowRewarded(m_rewardAds, [this, alive, earned] {
        if (alive.expired() || *earned) return;
        *earned = true;
        if (m_onComplete) m_onComplete();
    });
}

void AdmobReward::CallbackOpen() {
    if (m_isEnableLog)
        Debug::LogFormat("Admob_Reward {0} OnAdFullScreenContentOpened", AdEnums::TypeName(m_type));
    if (m_onOpen) m_onOpen();
}

void AdmobReward::CallbackClose() {
    m_isShowing = false;
    if (m_isEnableLog)
        Debug::LogFormat("Admob_Reward {0} OnAdFullScreenContentClosed", AdEnums::TypeName(m_type));
    Load();
    if (m_onClose) m_onClose();
}

void AdmobReward::CallbackOpenFailed(const std::string& error) {
    m_isShowing = false;
    if (m_isEnableLog)
        Debug::LogErrorFormat("Admob_Reward {0} OnAdFullScreenContentFailed\n{1}",
                              AdEnums::TypeName(m_type), error);
    Load();
    if (m_onClose) m_onClose();
}
