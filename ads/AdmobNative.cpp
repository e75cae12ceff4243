/*
 * Runs one native ad unit from loader to displayed content. Init creates the loader and starts the
 * first load; the network's answer comes back through CallbackLoaded or CallbackLoadFail, which
 * set the state that Load checks. A received ad stays in m_nativeAd until a later one replaces it,
 * so its content can still be read after a failed reload. Init has to come first, since without a
 * loader Load does nothing.
 */
#include "ads/AdmobNative.h"

#include "ads/AdPlatform.h"
#include "engine/Debug.h"
#include "engine/Time.h"

using NS = AdEnums::NATIVE_STATE;

AdmobNative::~AdmobNative() {
    *m_alive = false;
}

void AdmobNative::Init(AdEnums::NATIVE_TYPE type, const std::string& id, bool isEnableLog,
                       LoadedAction actionLoaded) {
    m_type = type;
    m_isEnableLog = isEnableLog;
    m_actionLoaded = std::move(actionLoaded);
    const std::string name = AdEnums::TypeName(type);
    // The handlers keep only a weak reference, so they do not prolong the flag's life. Once this
    // object is destroyed the reference has expired and a late answer is dropped before it touches
    // the object.
    std::weak_ptr<bool> alive = m_alive;
    NativeEventHandlers ev;
    ev.onLoaded = [this, alive](IAdNetwork::Handle ad) {
        if (!alive.expired()) CallbackLoaded(ad);
    };
    ev.onFailedToLoad = [this, alive](const std::string& e) {
        if (!alive.expired()) CallbackLoadFail(e);
    };
    // These events serve logging alone. Their handlers capture the name by value and not the
    // object, so they need no lifetime check.
    if (m_isEnableLog) {
        Debug::LogFormat("Native Init Type : {0}", name);
        ev.onClicked = [name] { Debug::LogFormat("Native OnNativeAdClicked Type : {0}", name); };
        ev.onClosed = [name] { Debug::LogFormat("Native OnNativeAdClosed Type : {0}", name); };
        ev.onImpression = [name] {
            Debug::LogFormat("Native OnNativeAdImpression Type : {0}", name);
        };
        ev.onOpening = [name] { Debug::LogFormat("Native OnNativeAdOpening Type : {0}", name); };
    }
    m_adLoader = AdPlatform::Network().CreateNativeLoader(id, std::move(ev));
    Load();
}

void AdmobNative::Load() {
    // Allows one request at a time: a call during LOADING is ignored, and so is a call before Init
    // has made the loader.
    if (m_state == NS::LOADING || !m_adLoader) return;
    // Set before the request goes out, so that an answer delivered within the call is not
    // overwritten by LOADING.
    m_state = NS::LOADING;
    AdPlatform::Network().LoadNative(m_adLoader);
}

void AdmobNative::Reload() {
    // The age must exceed the limit: an ad loaded at 100 s is not reloaded at 400 s, but is at 401
    // s. Before any ad has arrived m_loadedTime is 0, so the wait then counts from the start of
    // the game. A failed load leaves the time as it was.
    if (Time::realtimeSinceStartup - m_loadedTime > kReloadSeconds) Load();
}

void AdmobNative::CallbackLoaded(IAdNetwork::Handle nativeAd) {
    m_state = NS::LOAD_SUCCESS;
    m_nativeAd = nativeAd;
    m_loadedTime = Time::realtimeSinceStartup;
    if (m_isEnableLog)
        Debug::LogFormat("Native OnNativeAdLoaded Type : {0}", AdEnums::TypeName(m_type));
    // Comes last, so a listener that reads the data at once finds the new ad and its time in
    // place.
    if (m_actionLoaded) m_actionLoaded(m_type);
}

void AdmobNative::CallbackLoadFail(const std::string& error) {
    m_state = NS::LOAD_FAIL;
    if (m_isEnableLog)
        Debug::LogErrorFormat("Native OnAdFailedToLoad Type : {0}, {1}", AdEnums::TypeName(m_type),
                              error);
}

AdmobNativeData AdmobNative::GetNativeData() {
    if (!m_nativeAd) return AdmobNativeData(false);
    m_state = NS::LOAD_COMPLETE;
    NativeAdContent c = AdPlatform::Network().GetNativeContent(m_nativeAd);
    // Just the first image goes into the record, and an ad without images gives a null main
    // texture. The sprite pointer stays usable after the local list is gone, because the list does
    // not own the sprites.
    const Sprite* main = c.images.empty() ? nullptr : c.images.front();
    return AdmobNativeData(c.icon, main, c.adChoicesLogo, std::move(c.headline), std::move(c.body),
                           std::move(c.callToAction));
}

void AdmobNative::SetNativeObjects(Node* objIcon, const std::vector<Node*>& listImageObjs,
                                   Node* objAdChoice, Node* objHeadline, Node* objBody) {
    if (!m_nativeAd) return;
    AdPlatform::Network().RegisterNativeViews(m_nativeAd, objIcon, listImageObjs, objAdChoice,
                                              objHeadline, objBody);
}
