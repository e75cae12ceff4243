/*
 * Turns ad requests into calls on the network manager and plays the answers back to the caller on
 * later frames. A show request stores its callbacks in members and raises m_isFullScreenShowing,
 * which interstitials and rewarded ads share. The network's events then enter through the Callback
 * methods, which queue the stored callbacks for Update to run. Requests that cannot show are
 * answered directly, inside the call. Init has to run before requests, subscriptions or state
 * queries reach the network, and the native manager exists only after CallbackInitComplete.
 */
#include "ads/AdManager.h"

#include "ads/AdPlatform.h"
#include "ads/AdmobManager.h"
#include "ads/AdmobNativeManager.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"

namespace {
Ref<AdManager>& Live() {
    static Ref<AdManager> instance;
    return instance;
}
// Calling an empty std::function throws, and callers may pass no callback, so the check is made
// here once.
void Call(const AdManager::Callback& c) {
    if (c) c();
}
}  // namespace

AdManager::AdManager() : Node("AdManager") {}

AdManager::~AdManager() {
    // Units unsubscribe from the network before it may go away.
    m_nativeManager.reset();
    m_adsManager.reset();
}

// The cached reference is used while its node lives. Otherwise a search may still return a node
// already marked destroyed, so that is tested again before a new one is made.
AdManager* AdManager::Instance() {
    Ref<AdManager>& live = Live();
    if (AdManager* a = live.get(); a && !a->IsDestroyed()) return a;
    AdManager* found = SceneManager::FindObjectOfType<AdManager>();
    if (!found || found->IsDestroyed()) {
        auto made = std::make_unique<AdManager>();
        // The raw pointer is taken before the move, because made is null afterwards.
        found = made.get();
        SceneManager::persistentRoot()->Adopt(std::move(made), false);
    }
    live = Ref<AdManager>(found);
    return found;
}

void AdManager::ResetForTests() {
    if (AdManager* a = Live().get()) {
        // Detach hands over ownership, so the manager is deleted here. This comes before the
        // platform reset because the units' destructors still call AdPlatform::Network(), which
        // would otherwise build a fresh network just to free old handles.
        std::unique_ptr<Node> owned = a->Detach();
        owned.reset();
    }
    Live() = Ref<AdManager>();
    AdPlatform::ResetForTests();
}

void AdManager::Init() {
    // The manager's existence is the "already initialised" mark. A second pass would replace the
    // units and lose their loaded ads and subscribers.
    if (m_adsManager) {
        Debug::LogWarning("AdManager: Init called twice; ignored");
        return;
    }
    m_adsManager = std::make_unique<AdmobManager>();
    // The hooks capture this, which holds because this node owns the manager and releases it in
    // its destructor.
    m_adsManager->Init([this](float t, Callback a) { CallbackWaitAction(t, std::move(a)); },
                       [this] { CallbackInitComplete(); }, [this] { CallbackInterstitialOpen(); },
                       [this] { CallbackInterstitialClose(); }, [this] { CallbackRewardOpen(); },
                       [this] { CallbackRewardClose(); }, [this] { CallbackRewardComplete(); },
                       [this](Callback job) { AddCallbackEvent(std::move(job)); });
}

// Turning the switch on also clears the banner's stored wish to be shown. Turning it off does not
// bring the banner back: ShowBanner has to be called again.
void AdManager::SetRemoveAds(bool isRemoveAds) {
    m_isEnableRemoveAds = isRemoveAds;
    if (isRemoveAds) HideBanner(BANNER_TYPE::NORMAL);
}

void AdManager::ShowBanner(BANNER_TYPE type) {
    if (m_isEnableRemoveAds || !m_adsManager) return;
    m_adsManager->ShowBanner(type);
}

void AdManager::HideBanner(BANNER_TYPE type) {
    if (m_adsManager) m_adsManager->HideBanner(type);
}

AdManager::BANNER_STATE AdManager::GetBannerState(BANNER_TYPE type) const {
    return m_adsManager ? m_adsManager->GetBannerState(type) : BANNER_STATE::NONE;
}

// Asking is not passive. A failed unit whose waiting time is over starts a new load inside the
// query and answers LOADING, so polling is what drives the retries.
AdManager::INTERSTITIAL_STATE AdManager::GetInsterstitialState(INTERSTITIAL_TYPE type) const {
    return m_adsManager ? m_adsManager->GetInterstitialState(type) : INTERSTITIAL_STATE::NONE;
}

// Without a manager the subscription is dropped, not remembered, so subscribers must come after
// Init. The owner pointer is the key by which they are removed later.
void AdManager::AddChangeInterstitialStateEvent(std::function<void(INTERSTITIAL_STATE)> subscriber,
                                                INTERSTITIAL_TYPE type, const void* owner) {
    if (m_adsManager) m_adsManager->AddChangeInterstitialState(type, std::move(subscriber), owner);
}

void AdManager::RemoveChangeInterstitialStateEvent(const void* owner, INTERSTITIAL_TYPE type) {
    if (m_adsManager) m_adsManager->RemoveChangeInterstitialState(type, owner);
}

// Nothing to show (ad-free, not loaded, network not started, another ad up): the request
// completes at once, open first, so the caller never waits on an ad that will not come.
void AdManager::ShowInterstitial(INTERSTITIAL_TYPE type, Callback onOpen, Callback onClose) {
    // The two flags are tested first, so no state query, which could start a reload, is made while
    // an ad is up. LOAD_SUCCESS also proves that m_adsManager exists, since the answer without one
    // is NONE.
    if (!m_isEnableRemoveAds && !m_isFullScreenShowing &&
        GetInsterstitialState(type) == INTERSTITIAL_STATE::LOAD_SUCCESS) {
        m_actionInterstitialOpen = std::move(onOpen);
        m_actionInterstitialClose = std::move(onClose);
        // Raised before the call: if the close arrived from within it, raising the flag afterwards
        // would leave it set and block later ads.
        m_isFullScreenShowing = true;
        m_adsManager->ShowInterstitial(type);
        return;
    }
    if (m_isFullScreenShowing) Debug::Log("AdManager: an ad is on screen; interstitial skipped");
    Call(onOpen);
    Call(onClose);
}

AdManager::REWARD_AD_STATE AdManager::GetRewardState(REWARD_AD_TYPE type) const {
    if (m_isEnableRemoveRewardAds) return REWARD_AD_STATE::LOAD_SUCCESS;
    return m_adsManager ? m_adsManager->GetRewardState(type) : REWARD_AD_STATE::NONE;
}

void AdManager::AddEventChangeRewardState(std::function<void(REWARD_AD_STATE)> subscriber,
                                          REWARD_AD_TYPE type, const void* owner) {
    if (m_adsManager) m_adsManager->AddChangeRewardState(type, std::move(subscriber), owner);
}

void AdManager::RemoveEventChangeRewardState(const void* owner, REWARD_AD_TYPE type) {
    if (m_adsManager) m_adsManager->RemoveChangeRewardState(type, owner);
}

void AdManager::ShowReward(REWARD_AD_TYPE type, Callback onOpen, Callback onClose,
                           Callback onRewarded) {
    // A second request while an ad is up would take over the first one's reward; the
    // screen behind the ad cannot be pressed, so this is a stray call: dropped.
    if (m_isFullScreenShowing && !m_isEnableRemoveRewardAds) {
        Debug::Log("AdManager: an ad is on screen; reward request ignored");
        return;
    }
    m_actionRewardOpen = std::move(onOpen);
    m_actionRewardClose = std::move(onClose);
    m_actionRewardComplete = std::move(onRewarded);
    if (m_isEnableRemoveRewardAds) {
        // Copies: a callback may start the next request and replace the stored ones.
        Callback open = m_actionRewardOpen, reward = m_actionRewardComplete,
                 close = m_actionRewardClose;
        // Emptied before the callbacks run. If open starts another request, that request stores
        // its own reward callback, and clearing later would wipe it.
        m_actionRewardComplete = nullptr;
        Call(open);
        Call(reward);
        Call(close);
        return;
    }
    // The open callback is not called on this path, unlike in ShowInterstitial.
    if (!m_adsManager || GetRewardState(type) != REWARD_AD_STATE::LOAD_SUCCESS) {
        // Nothing can show: the request ends as an ad closed without a reward would.
        m_actionRewardComplete = nullptr;
        Call(m_actionRewardClose);
        return;
    }
    m_isFullScreenShowing = true;
    m_adsManager->ShowReward(type);
}

bool AdManager::IsEnableNativeAds(NATIVE_TYPE type) const {
    if (m_isEnableRemoveAds) return false;
    // NATIVE_TYPE::MAX is 1, so the array has one slot: NORMAL gives index 0 and passes, MAX gives
    // 1 and is refused. A negative value becomes a huge size_t and is refused too.
    auto i = static_cast<size_t>(type);
    return i < m_arrayNativeData.size() && m_arrayNativeData[i].isEnable;
}

// An out-of-range type gets disabled data instead of an error. The ad-free switch is not consulted
// here; IsEnableNativeAds does that.
AdmobNativeData AdManager::GetAdmobNativeData(NATIVE_TYPE type) const {
    auto i = static_cast<size_t>(type);
    return i < m_arrayNativeData.size() ? m_arrayNativeData[i] : AdmobNativeData(false);
}

// Ignored until CallbackInitComplete has made the native manager, as is SetNativeObjects.
void AdManager::ReloadNative(NATIVE_TYPE type) {
    if (m_nativeManager) m_nativeManager->ReloadNativeAD(type);
}

void AdManager::SetNativeObjects(Node* objIcon, const std::vector<Node*>& listImageObjs,
                                 Node* objAdChoice, Node* objHeadline, Node* objBodyText,
                                 NATIVE_TYPE type) {
    if (m_nativeManager)
        m_nativeManager->SetNativeObjects(objIcon, listImageObjs, objAdChoice, objHeadline,
                                          objBodyText, type);
}

void AdManager::AddCallbackEvent(Callback callback) {
    m_queueCallbacks.push_back(std::move(callback));
    m_isCallEvent = true;
}

void AdManager::CallbackWaitAction(float waitTime, Callback waitAction) {
    Invoke([a = std::move(waitAction)] { Call(a); }, waitTime);
}

// One queued callback per frame, oldest first. The job is taken off the queue before it
// runs, so it may queue more (they run on later frames).
void AdManager::Update() {
    if (!m_isCallEvent) return;
    if (!m_queueCallbacks.empty()) {
        // With A and C waiting, if A queues B while it runs, B lands behind C and the order is A,
        // C, B over three frames.
        Callback job = std::move(m_queueCallbacks.front());
        m_queueCallbacks.pop_front();
        Call(job);
    }
    // Worked out after the job has run, so that work queued by the job keeps the flag up for the
    // next frame.
    m_isCallEvent = !m_queueCallbacks.empty();
}

void AdManager::CallbackInitComplete() {
    // Each slot starts disabled, so IsEnableNativeAds answers false until a loaded event has
    // filled it.
    for (auto& d : m_arrayNativeData) d = AdmobNativeData(false);
    m_nativeManager = std::make_unique<AdmobNativeManager>();
    m_nativeManager->Init([this](NATIVE_TYPE t) { CallBackNativeLoaded(t); });
}

void AdManager::CallbackInterstitialOpen() {
    // The queue receives a copy, so a later request that replaces the member does not change what
    // is already waiting.
    if (m_actionInterstitialOpen) AddCallbackEvent(m_actionInterstitialOpen);
}

void AdManager::CallbackInterstitialClose() {
    // Cleared at once, while the close callback still waits for its frame. An ad that failed to
    // open ends here too, and its caller then gets close without open.
    m_isFullScreenShowing = false;
    if (m_actionInterstitialClose) AddCallbackEvent(m_actionInterstitialClose);
}

void AdManager::CallbackRewardOpen() {
    if (m_actionRewardOpen) AddCallbackEvent(m_actionRewardOpen);
}

void AdManager::CallbackRewardClose() {
    m_isFullScreenShowing = false;
    if (m_actionRewardClose) AddCallbackEvent(m_actionRewardClose);
}

// The job reads the reward callback when it runs and uses it up, so a reward is paid once
// per request however many earned events arrive.
void AdManager::CallbackRewardComplete() {
    if (!m_actionRewardComplete) return;
    AddCallbackEvent([this] {
        // A moved-from std::function has an unspecified value, so it is set to null explicitly. If
        // two earned events were queued, the second job finds null and pays nothing.
        Callback reward = std::move(m_actionRewardComplete);
        m_actionRewardComplete = nullptr;
        Call(reward);
    });
}

void AdManager::CallBackNativeLoaded(NATIVE_TYPE type) {
    // The content is fetched when the job runs, not when the event arrives, so the slot gets what
    // the native manager holds at that moment.
    AddCallbackEvent([this, type] {
        auto i = static_cast<size_t>(type);
        if (!m_nativeManager || i >= m_arrayNativeData.size()) return;
        m_arrayNativeData[i] = m_nativeManager->GetNativeData(type);
    });
}
