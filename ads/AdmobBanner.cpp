/*
 * Creates one banner view at construction and keeps its load state in step with the network's
 * answers. Show only records the wish, and ApplyVisibility passes it on once the banner is loaded.
 * Nothing here runs on a timer: a failed load is retried when someone calls GetState after the
 * backoff time has passed.
 */
#include "ads/AdmobBanner.h"

#include "ads/AdPlatform.h"
#include "engine/Debug.h"
#include "engine/Time.h"

using BS = AdEnums::BANNER_STATE;

AdmobBanner::AdmobBanner(AdEnums::BANNER_TYPE bannerType, std::string id, bool isEnableLog)
    : type(bannerType), m_id(std::move(id)), m_isEnableLog(isEnableLog) {
    AdEventHandlers ev;
    std::weak_ptr<bool> alive = m_alive;
    ev.onLoaded = [this, alive] {
        if (!alive.expired()) OnLoaded();
    };
    ev.onFailedToLoad = [this, alive](const std::string& e) {
        if (!alive.expired()) OnLoadFailed(e);
    };
    if (m_isEnableLog) {
        // The log handlers hold a copy of the name and never touch the unit, so they need no alive
        // check.
        const std::string name = AdEnums::TypeName(type);
        ev.onClicked = [name] { Debug::LogFormat("Admob_Banner {0} OnAdClicked", name); };
        ev.onImpression = [name] {
            Debug::LogFormat("Admob_Banner {0} OnAdImpressionRecorded", name);
        };
        ev.onPaid = [name](const AdValue& v) {
            Debug::LogFormat(
                "Admob_Banner {0} OnAdPaid\nPrecision : {1}\nCurrencyCode : {2}\nValue : {3}", name,
                AdValue::PrecisionName(v.precision), v.currencyCode, v.value);
        };
        ev.onOpened = [name] {
            Debug::LogFormat("Admob_Banner {0} OnAdFullScreenContentOpened", name);
        };
    }
    bannerView = AdPlatform::Network().CreateBannerView(m_id, std::move(ev));
}

AdmobBanner::~AdmobBanner() {
    *m_alive = false;
    Destroy();
}

void AdmobBanner::Destroy() {
    if (bannerView) AdPlatform::Network().DestroyBanner(bannerView);
    // A zero handle keeps the destructor from destroying the view a second time after
    // AdmobManager::Release, and makes Load and ApplyVisibility do nothing.
    bannerView = 0;
}

void AdmobBanner::Load() {
    // NONE and LOAD_FAIL pass, so this serves both the first load and retries.
    if (m_state == BS::LOADING || m_state == BS::LOAD_SUCCESS || !bannerView) return;
    m_state = BS::LOADING;
    AdPlatform::Network().LoadBanner(bannerView);
}

void AdmobBanner::Show(bool isShow) {
    m_isShow = isShow;
    ApplyVisibility();
}

BS AdmobBanner::GetState() {
    if (m_state == BS::LOAD_FAIL && m_backoff.IsReady(Time::realtimeSinceStartup)) Load();
    return m_state;
}

void AdmobBanner::OnLoaded() {
    m_state = BS::LOAD_SUCCESS;
    m_backoff.OnSuccess();
    if (m_isEnableLog)
        Debug::LogFormat("Admob_Banner {0} OnBannerAdLoaded", AdEnums::TypeName(type));
    ApplyVisibility();
}

void AdmobBanner::OnLoadFailed(const std::string& error) {
    m_state = BS::LOAD_FAIL;
    // A first failure at 10 s allows the next try from 12 s, a second one at 12 s from 16 s.
    m_backoff.OnFail(Time::realtimeSinceStartup);
    if (m_isEnableLog)
        Debug::LogErrorFormat("Admob_Banner {0} OnBannerAdLoadFailed : {1}",
                              AdEnums::TypeName(type), error);
}

void AdmobBanner::ApplyVisibility() {
    if (m_state != BS::LOAD_SUCCESS || !bannerView) return;
    if (m_isShow)
        AdPlatform::Network().ShowBanner(bannerView);
    else
        AdPlatform::Network().HideBanner(bannerView);
}
