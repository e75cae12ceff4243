/*
 * Builds the ad units from the settings, starts the network once the consent check calls back, and
 * routes requests to units by type. Init creates the units, StartNetwork configures and
 * initialises the network, and OnNetworkStarted begins the loads and reports completion. Until
 * then state queries answer NONE, though subscriptions and the banner's wish are already accepted.
 * Unit events travel back through the hooks given to Init.
 */
#include "ads/AdmobManager.h"

#include "ads/AdPlatform.h"
#include "ads/AdsSetting.h"
#include "engine/Debug.h"

namespace {
void Run(const IAdsManager::Callback& c) {
    if (c) c();
}
// Entry i of a list, or an empty id when the settings have fewer entries.
const std::string& IdAt(const std::vector<AdsIds>& list, size_t i, bool test,
                        const AdsIds& testIds) {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string kNone;
    // Test mode wins over the list and ignores the index, so reward units then share one id.
    if (test) return testIds.GetID();
    return i < list.size() ? list[i].GetID() : kNone;
}
}  // namespace

AdmobManager::AdmobManager() = default;

AdmobManager::~AdmobManager() {
    *m_alive = false;
}

void AdmobManager::Init(WaitForAction waitForAction, Callback onInitComplete,
                        Callback onOpenInterstitial, Callback onCloseInterstitial,
                        Callback onOpenReward, Callback onCloseReward, Callback onCompleteReward,
                        AddCallbackEvent onAddCallbackEvent) {
    m_waitForAction = std::move(waitForAction);
    m_onInitComplete = std::move(onInitComplete);
    m_onOpenInterstitial = std::move(onOpenInterstitial);
    m_onCloseInterstitial = std::move(onCloseInterstitial);
    m_onOpenReward = std::move(onOpenReward);
    m_onCloseReward = std::move(onCloseReward);
    m_onCompleteReward = std::move(onCompleteReward);
    m_onAddCallbackEvent = std::move(onAddCallbackEvent);

    // The settings are local to Init; the units take their ids by value and keep them.
    const AdsSetting setting = AdsSetting::Load();
    m_isTestAds = setting.IsTestAds;
    const bool log = setting.IsEnableLog;

    m_dicBanner[AdEnums::BANNER_TYPE::NORMAL] = std::make_unique<AdmobBanner>(
        AdEnums::BANNER_TYPE::NORMAL, IdAt(setting.bannerID, 0, m_isTestAds, setting.testBannerID),
        log);
    m_dicInterstitial[AdEnums::INTERSTITIAL_TYPE::NORMAL] = std::make_unique<AdmobInterstitial>(
        AdEnums::INTERSTITIAL_TYPE::NORMAL,
        IdAt(setting.interstitialID, 0, m_isTestAds, setting.testInterstitialID), log,
        [this] { CallbackOpenInterstitial(); }, [this] { CallbackCloseInterstitial(); });
    // The position in the list becomes the type: three ids give types 0, 1 and 2, even beyond the
    // named kinds. The list's length decides the count in test mode too, so an empty list gives no
    // reward units.
    for (size_t i = 0; i < setting.rewardID.size(); ++i) {
        auto type = static_cast<AdEnums::REWARD_AD_TYPE>(i);
        m_dicReward[type] = std::make_unique<AdmobReward>(
            type, IdAt(setting.rewardID, i, m_isTestAds, setting.testRewardID), log,
            [this] { CallbackOnOpenReward(); }, [this] { CallbackOnCloseReward(); },
            [this] { CallbackOnCompleteReward(); });
    }
    // Units exist by now but have asked for nothing; the first loads wait for this callback.
    m_gdpr.CheckGDPR([this] { StartNetwork(); });
}

void AdmobManager::StartNetwork() {
    IAdNetwork& net = AdPlatform::Network();
    if (m_isTestAds) {
        net.OpenAdInspector([](const std::string* error) {
            // A null pointer means that the inspector reported no error.
            if (error) Debug::LogError("OpenAdInspector Error = " + *error);
        });
    }
    // These settings go in before Initialize, so they are in place when OnNetworkStarted sends the
    // first requests.
    net.SetRaiseAdEventsOnGameLoop(true);
    net.SetDefaultRequestConfiguration();
    net.SetiOSAppPauseOnBackground(true);
    std::weak_ptr<bool> alive = m_alive;
    net.Initialize([this, alive] {
        // Checked both here and in the queued job, because the manager may go away before the
        // network answers or between that answer and the frame on which the job runs.
        if (alive.expired()) return;
        if (!m_onAddCallbackEvent) {
            OnNetworkStarted();
            return;
        }
        m_onAddCallbackEvent([this, alive] {
            if (!alive.expired()) OnNetworkStarted();
        });
    });
}

void AdmobManager::OnNetworkStarted() {
    // Set before the loads, since each interstitial load announces LOADING: a subscriber that asks
    // for the state at that moment would otherwise get NONE.
    m_isStarted = true;
    for (auto& [type, banner] : m_dicBanner) banner->Load();
    for (auto& [type, ad] : m_dicInterstitial) ad->Load();
    for (auto& [type, ad] : m_dicReward) ad->Load();
    // Comes last, so the native ads, which AdManager sets up in this callback, start after the
    // other units have sent their requests.
    Run(m_onInitComplete);
}

// Frees the banner view only. The unit stays in the map, so later show and hide calls still find
// it but reach no view.
void AdmobManager::Release() {
    if (auto it = m_dicBanner.find(AdEnums::BANNER_TYPE::NORMAL); it != m_dicBanner.end())
        it->second->Destroy();
}

void AdmobManager::ShowBanner(AdEnums::BANNER_TYPE type) {
    // Uses find, not operator[], which would insert a null unit for an unknown type, and
    // OnNetworkStarted would then dereference it. This holds for each lookup below.
    if (auto it = m_dicBanner.find(type); it != m_dicBanner.end()) it->second->Show(true);
}

void AdmobManager::HideBanner(AdEnums::BANNER_TYPE type) {
    if (auto it = m_dicBanner.find(type); it != m_dicBanner.end()) it->second->Show(false);
}

AdEnums::BANNER_STATE AdmobManager::GetBannerState(AdEnums::BANNER_TYPE type) {
    // Before the network has started nothing may load: every unit answers NONE.
    if (!m_isStarted) return AdEnums::BANNER_STATE::NONE;
    auto it = m_dicBanner.find(type);
    return it == m_dicBanner.end() ? AdEnums::BANNER_STATE::NONE : it->second->GetState();
}

void AdmobManager::ShowInterstitial(AdEnums::INTERSTITIAL_TYPE type) {
    if (auto it = m_dicInterstitial.find(type); it != m_dicInterstitial.end()) it->second->Show();
}

// The units exist from Init on, so a subscriber can be in place before the first load. An unknown
// type is ignored without notice.
void AdmobManager::AddChangeInterstitialState(AdEnums::INTERSTITIAL_TYPE type,
                                              InterstitialSubscriber subscriber,
                                              const void* owner) {
    if (auto it = m_dicInterstitial.find(type); it != m_dicInterstitial.end())
        it->second->m_onChangeState.Add(std::move(subscriber), owner);
}

void AdmobManager::RemoveChangeInterstitialState(AdEnums::INTERSTITIAL_TYPE type,
                                                 const void* owner) {
    if (auto it = m_dicInterstitial.find(type); it != m_dicInterstitial.end())
        it->second->m_onChangeState.Remove(owner);
}

AdEnums::INTERSTITIAL_STATE AdmobManager::GetInterstitialState(AdEnums::INTERSTITIAL_TYPE type) {
    if (!m_isStarted) return AdEnums::INTERSTITIAL_STATE::NONE;
    auto it = m_dicInterstitial.find(type);
    return it == m_dicInterstitial.end() ? AdEnums::INTERSTITIAL_STATE::NONE
                                         : it->second->GetState();
}

// Passes straight to the unit without looking at its state; AdManager checks for LOAD_SUCCESS
// before calling.
void AdmobManager::ShowReward(AdEnums::REWARD_AD_TYPE type) {
    if (auto it = m_dicReward.find(type); it != m_dicReward.end()) it->second->Show();
}

void AdmobManager::AddChangeRewardState(AdEnums::REWARD_AD_TYPE type, RewardSubscriber subscriber,
                                        const void* owner) {
    if (auto it = m_dicReward.find(type); it != m_dicReward.end())
        it->second->m_onChangeState.Add(std::move(subscriber), owner);
}

void AdmobManager::RemoveChangeRewardState(AdEnums::REWARD_AD_TYPE type, const void* owner) {
    if (auto it = m_dicReward.find(type); it != m_dicReward.end())
        it->second->m_onChangeState.Remove(owner);
}

AdEnums::REWARD_AD_STATE AdmobManager::GetRewardState(AdEnums::REWARD_AD_TYPE type) {
    if (!m_isStarted) return AdEnums::REWARD_AD_STATE::NONE;
    auto it = m_dicReward.find(type);
    return it == m_dicReward.end() ? AdEnums::REWARD_AD_STATE::NONE : it->second->GetState();
}

// The unit's type is not passed up. AdManager keeps one set of callbacks for interstitials and one
// for rewards, which is enough because one full-screen ad is up at a time.
void AdmobManager::CallbackOpenInterstitial() {
    Run(m_onOpenInterstitial);
}
void AdmobManager::CallbackCloseInterstitial() {
    Run(m_onCloseInterstitial);
}
void AdmobManager::CallbackOnOpenReward() {
    Run(m_onOpenReward);
}
void AdmobManager::CallbackOnCloseReward() {
    Run(m_onCloseReward);
}
// Shared by the reward units. It may fire more than once per ad, since AdManager uses up the
// stored reward callback on the first.
void AdmobManager::CallbackOnCompleteReward() {
    Run(m_onCompleteReward);
}
