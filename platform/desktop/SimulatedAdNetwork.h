#pragma once
// The desktop's ad network: loads answer after a delay with a configurable fill and failure
// rate, banners are drawn at the bottom of the game area, full-screen ads are an ad card
// over the game with a countdown and a close button (a rewarded ad pays only when its
// countdown ends), native ads come from our house ads. Everything runs on the game loop:
// its driver node ticks it each frame, and every event is raised from there or from the
// call that caused it.
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ads/IAdNetwork.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "platform/desktop/SimulatedAdConfig.h"

class SimulatedAdCanvas;

class SimulatedAdNetwork : public IAdNetwork {
  public:
    enum class KIND : int32_t { BANNER, INTERSTITIAL, REWARDED, NATIVE_LOADER, NATIVE };

    explicit SimulatedAdNetwork(SimulatedAdConfig config);
    ~SimulatedAdNetwork() override;

    // The --ads option, applied over "Config/SimulatedAds" when the default network is made.
    static void SetCommandLineOptions(std::string options);
    static const std::string& commandLineOptions();

    void OpenAdInspector(ErrorCallback onClosed) override;
    void SetRaiseAdEventsOnGameLoop(bool) override {}
    void SetDefaultRequestConfiguration() override {}
    void SetiOSAppPauseOnBackground(bool) override {}
    void Initialize(std::function<void()> onStarted) override;
    // Requests made non-personalised are served from the same house ads: a player who refused
    // sees as many ads and earns every reward.
    void SetRequestConsent(ADS_CONSENT consent) override;
    ADS_CONSENT requestConsent() const { return m_requestConsent; }
    // Load requests made under each consent (tests).
    size_t requestsWith(ADS_CONSENT consent) const;

    Handle CreateBannerView(const std::string& unitId, AdEventHandlers events) override;
    void LoadBanner(Handle banner) override;
    void ShowBanner(Handle banner) override;
    void HideBanner(Handle banner) override;
    void DestroyBanner(Handle banner) override;

    void LoadInterstitial(const std::string& unitId, LoadCallback onLoad) override;
    void LoadRewarded(const std::string& unitId, LoadCallback onLoad) override;
    void SetAdEvents(Handle ad, AdEventHandlers events) override;
    bool CanShowAd(Handle ad) const override;
    void ShowInterstitial(Handle ad) override;
    void ShowRewarded(Handle ad, std::function<void()> onEarned) override;
    void DestroyAd(Handle ad) override;

    Handle CreateNativeLoader(const std::string& unitId, NativeEventHandlers events) override;
    void LoadNative(Handle loader) override;
    NativeAdContent GetNativeContent(Handle nativeAd) const override;
    void RegisterNativeViews(Handle nativeAd, Node* icon, const std::vector<Node*>& images,
                             Node* adChoices, Node* headline, Node* advertiser) override;

    // One frame: due jobs, the ad card's countdown.
    void Tick(float dt);
    // Runs fn after seconds (game loop); the consent simulation shares the clock.
    void Schedule(float seconds, std::function<void()> fn);

    // What the card's buttons do (tests press them directly too).
    void PressClose();
    void PressAdAction();
    void PressBanner();
    // Makes every loaded full-screen ad stale (tests).
    void ExpireAll();

    SimulatedAdConfig& config() { return m_config; }
    bool isStarted() const { return m_started; }
    bool isShowing() const { return m_showing != 0; }
    KIND showingKind() const;
    float countdownLeft() const { return m_countdown; }
    bool isRewardEarned() const { return m_rewardGiven; }
    bool isBannerVisible() const;
    size_t pendingJobs() const { return m_jobs.size(); }
    size_t liveUnits() const { return m_units.size(); }
    // Load requests seen, per kind (tests count retries).
    size_t loadRequests(KIND kind) const;
    // The view (null until something was shown).
    SimulatedAdCanvas* canvas() const;
    SimulatedAdCanvas* EnsureCanvas();

  private:
    struct Unit {
        KIND kind = KIND::BANNER;
        std::string unitId;
        AdEventHandlers events;
        NativeEventHandlers nativeEvents;
        int house = 0;
        bool loaded = false;
        bool visible = false;
        bool impressed = false;
        bool shown = false;
        float loadedAt = 0;
        std::vector<NodeRef> touchAreas;
    };
    struct Job {
        float due;
        std::function<void()> fn;
    };

    Handle NewUnit(KIND kind, const std::string& unitId);
    void CountRequest(KIND kind);
    Unit* Find(Handle h);
    const Unit* Find(Handle h) const;
    bool Roll(float p);
    int NextHouse();
    // Decides a load: empty when it fills, else the error text.
    std::string LoadOutcome();
    void LoadFullScreen(KIND kind, const std::string& unitId, LoadCallback onLoad);
    void Show(Handle ad, std::function<void()> onEarned);
    void FailShow(Handle ad, std::string error);
    void EndShow();
    void ApplyBanner();
    void EnsureDriver();
    static void Raise(const std::function<void()>& fn) {
        if (fn) {
            auto copy = fn;
            copy();
        }
    }

    SimulatedAdConfig m_config;
    std::mt19937_64 m_rng;
    std::map<Handle, Unit> m_units;
    std::vector<Job> m_jobs;
    Handle m_next = 0;
    int m_house = 0;
    bool m_started = false;
    Handle m_showing = 0;
    KIND m_showingKind = KIND::INTERSTITIAL;
    AdEventHandlers m_showingEvents;  // kept: the adapter may destroy the handle meanwhile
    std::function<void()> m_onEarned;
    float m_countdown = 0;
    bool m_rewardGiven = false;
    std::map<KIND, size_t> m_loadRequests;
    ADS_CONSENT m_requestConsent = ADS_CONSENT::UNKNOWN;
    std::map<ADS_CONSENT, size_t> m_requestsByConsent;
    NodeRef m_driver;
    NodeRef m_canvas;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
