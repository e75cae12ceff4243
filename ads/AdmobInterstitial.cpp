/*
 * Runs an interstitial through load, show and reload, holding at most one ad at a time. Load
 * numbers each request, OnLoadAnswer takes the ad and connects its events, and a close or failed
 * opening leads back to Load. Failed loads wait for a GetState call after the backoff time.
 * Subscribers are told inside SetState, so the fields they may read through GetState must be set
 * before it.
 */
#include "ads/AdmobInterstitial.h"

#include "ads/AdPlatform.h"
#include "ads/AdmobFullScreenEvents.h"
#include "engine/Debug.h"
#include "engine/Time.h"

using IS = AdEnums::INTERSTITIAL_STATE;

AdmobInterstitial::AdmobInterstitial(AdEnums::INTERSTITIAL_TYPE interstitialType, std::string id,
                                     bool isEnableLog, Callback onOpen, Callback onClose)
    : type(interstitialType),
      m_id(std::move(id)),
      m_isEnableLog(isEnableLog),
      m_onOpen(std::move(onOpen)),
      m_onClose(std::move(onClose)) {}

AdmobInterstitial::~AdmobInterstitial() {
    *m_alive = false;
    DestroyAd();
}

void AdmobInterstitial::DestroyAd() {
    if (interstitialAd) AdPlatform::Network().DestroyAd(interstitialAd);
    interstitialAd = 0;
}

void AdmobInterstitial::SetState(IS state) {
    m_state = state;
    m_onChangeState.Invoke(state);
}

void AdmobInterstitial::Load() {
    DestroyAd();
    // Raising the counter makes answers to earlier requests stale, and GuardLoad then frees their
    // ads.
    const uint64_t request = ++m_request;
    SetState(IS::LOADING);
    AdPlatform::Network().LoadInterstitial(
        m_id,
        AdmobFullScreenEvents::GuardLoad(
            m_alive, m_request, request,
            [this](IAdNetwork::Handle ad, const std::string& error) { OnLoadAnswer(ad, error); }));
}

void AdmobInterstitial::OnLoadAnswer(IAdNetwork::Handle ad, const std::string& error) {
    const std::string name = AdEnums::TypeName(type);
    if (!ad || !error.empty()) {
        // An answer carrying both an ad and an error counts as a failure, so its ad is freed.
        if (ad) AdPlatform::Network().DestroyAd(ad);
        // Comes before SetState: a subscriber that calls GetState on LOAD_FAIL would otherwise
        // find the backoff ready and start a retry at once.
        m_backoff.OnFail(Time::realtimeSinceStartup);
        SetState(IS::LOAD_FAIL);
        if (m_isEnableLog)
            Debug::LogErrorFormat("Admob_Interstitial {0} OnAdFailedToLoad : {1}", name, error);
        return;
    }
    // Stored before LOAD_SUCCESS is announced, because GetState treats that state without an ad as
    // a reason to load again.
    interstitialAd = ad;
    AdmobFullScreenEvents::UnitHooks hooks;
    hooks.onOpenFailed = [this](const std::string& e) { CallbackOpenFailed(e); };
    hooks.onOpen = [this] { CallbackOpen(); };
    hooks.onClose = [this] { CallbackClose(); };
    AdEventHandlers ev = AdmobFullScreenEvents::Handlers(m_alive, std::move(hooks), m_isEnableLog,
                                                         "Admob_Interstitial", name);
    AdPlatform::Network().SetAdEvents(ad, std::move(ev));
    m_backoff.OnSuccess();
    SetState(IS::LOAD_SUCCESS);
    if (m_isEnableLog) Debug::LogFormat("Admob_Interstitial {0} OnAdLoaded", name);
}

IS AdmobInterstitial::GetState() {
    // A loaded ad may stop being showable while it waits. It is then replaced, and the caller sees
    // the new load's state instead of LOAD_SUCCESS.
    if (m_state == IS::LOAD_SUCCESS &&
        (!interstitialAd || !AdPlatform::Network().CanShowAd(interstitialAd)))
        Load();
    else if (m_state == IS::LOAD_FAIL && m_backoff.IsReady(Time::realtimeSinceStartup))
        Load();
    return m_state;
}

void AdmobInterstitial::Show() {
    // The ad on screen is not shown twice; its close is still to come.
    if (!interstitialAd || m_isShowing) return;
    m_isShowing = true;
    AdPlatform::Network().ShowInterstitial(interstitialAd);
}

void AdmobInterstitial::CallbackOpen() {
    if (m_isEnableLog)
        Debug::LogFormat("Admob_Interstitial {0} OnAdFullScreenContentOpened",
                         AdEnums::TypeName(type));
    if (m_onOpen) m_onOpen();
}

void AdmobInterstitial::CallbackClose() {
    m_isShowing = false;
    if (m_isEnableLog)
        Debug::LogFormat("Admob_Interstitial {0} OnAdFullScreenContentClosed",
                         AdEnums::TypeName(type));
    // The used ad is dropped and the next load requested before the owner hears of the close.
    Load();
    if (m_onClose) m_onClose();
}

// Reported to the owner as a close, so a request whose ad never opened still ends.
void AdmobInterstitial::CallbackOpenFailed(const std::string& error) {
    m_isShowing = false;
    if (m_isEnableLog)
        Debug::LogErrorFormat("Admob_Interstitial {0} OnAdFullScreenContentFailed\n{1}",
                              AdEnums::TypeName(type), error);
    Load();
    if (m_onClose) m_onClose();
}
