/*
 * Keeps a rewarded ad ready and shows it on request. Load asks the network, OnLoadAnswer stores
 * the ad or notes the failure, and Show presents it; its closing or failure to open leads back to
 * Load. The constructor loads nothing, so the owner must call Load once to start this cycle. After
 * a failed load the unit waits until GetState is polled and the backoff permits another try.
 */
#include "ads/AdmobReward.h"

#include "ads/AdPlatform.h"
#include "ads/AdmobFullScreenEvents.h"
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
    // Cleared so that a second call, for example from the destructor after a Load, does not
    // destroy the same ad twice.
    m_rewardAds = 0;
}

void AdmobReward::SetState(RS state) {
    // Stored before the subscribers run, so one that asks for the state gets the new value. They
    // are told even if the value is unchanged.
    m_state = state;
    m_onChangeState.Invoke(state);
}

void AdmobReward::Load() {
    DestroyAd();
    // Numbers the request. If request 1 is still open when Load runs again, the counter moves to 2
    // and the guard can recognise answer 1 as outdated.
    const uint64_t request = ++m_request;
    // Announced before the request, so an answer that comes at once is not overwritten by LOADING.
    SetState(RS::LOADING);
    AdPlatform::Network().LoadRewarded(
        m_id,
        AdmobFullScreenEvents::GuardLoad(
            m_alive, m_request, request,
            [this](IAdNetwork::Handle ad, const std::string& error) { OnLoadAnswer(ad, error); }));
}

void AdmobReward::OnLoadAnswer(IAdNetwork::Handle ad, const std::string& error) {
    const std::string name = AdEnums::TypeName(m_type);
    if (!ad || !error.empty()) {
        // An ad delivered together with an error counts as a failure. It is destroyed here because
        // nothing would hold its handle afterwards.
        if (ad) AdPlatform::Network().DestroyAd(ad);
        // Recorded before LOAD_FAIL is announced, because a subscriber calling GetState in
        // response consults this backoff.
        m_backoff.OnFail(Time::realtimeSinceStartup);
        SetState(RS::LOAD_FAIL);
        if (m_isEnableLog)
            Debug::LogErrorFormat("Admob_Reward {0} OnAdFailedToLoad : {1}", name, error);
        return;
    }
    m_rewardAds = ad;
    AdmobFullScreenEvents::UnitHooks hooks;
    hooks.onOpenFailed = [this](const std::string& e) { CallbackOpenFailed(e); };
    hooks.onOpen = [this] { CallbackOpen(); };
    hooks.onClose = [this] { CallbackClose(); };
    AdEventHandlers ev = AdmobFullScreenEvents::Handlers(m_alive, std::move(hooks), m_isEnableLog,
                                                         "Admob_Reward", name);
    // Attached before LOAD_SUCCESS is announced, so a subscriber that shows the ad straight away
    // still gets its open and close events.
    AdPlatform::Network().SetAdEvents(ad, std::move(ev));
    m_backoff.OnSuccess();
    SetState(RS::LOAD_SUCCESS);
    if (m_isEnableLog) Debug::LogFormat("Admob_Reward {0} OnAdLoaded", name);
}

// A held ad is not re-validated: an expired one fails to show, which loads the next.
RS AdmobReward::GetState() {
    // Polling drives the retry; there is no timer here. If a load starts, the caller receives the
    // state that Load left behind, not LOAD_FAIL.
    if (m_state == RS::LOAD_FAIL && m_backoff.IsReady(Time::realtimeSinceStartup)) Load();
    return m_state;
}

void AdmobReward::Show() {
    // The ad on screen is not shown twice; its close is still to come.
    if (!m_rewardAds || m_isShowing) return;
    // Set before the network call, because a failure reported inside that call clears it again;
    // setting it afterwards would block later showings.
    m_isShowing = true;
    // One reward per showing, whatever the network reports.
    auto earned = std::make_shared<bool>(false);
    std::weak_ptr<bool> alive = m_alive;
    AdPlatform::Network().ShowRewarded(m_rewardAds, [this, alive, earned] {
        // m_isShowing plays no part in this test, so a reward reported after the close still
        // counts.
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
    // The next load starts before the owner hears of the close, so an owner that checks the state
    // there no longer sees the used ad.
    Load();
    if (m_onClose) m_onClose();
}

void AdmobReward::CallbackOpenFailed(const std::string& error) {
    m_isShowing = false;
    if (m_isEnableLog)
        Debug::LogErrorFormat("Admob_Reward {0} OnAdFullScreenContentFailed\n{1}",
                              AdEnums::TypeName(m_type), error);
    Load();
    // A failed showing also ends in m_onClose, so the owner can get a close without an open before
    // it.
    if (m_onClose) m_onClose();
}
