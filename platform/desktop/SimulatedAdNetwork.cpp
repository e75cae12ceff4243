/*
 * Plays the part of an ad network on the game loop. Each load or show is a job in a queue or a
 * change to a unit, the record behind a handle; a driver node calls Tick each frame, which runs
 * the due jobs and then the countdown of the full-screen ad. Jobs keep handles, not pointers, and
 * look the unit up when they run, because the caller may have destroyed it by then. Handlers may
 * call back into the network, so state is generally settled before they are raised. The canvas
 * draws the ads and hands its button presses back.
 */
#include "platform/desktop/SimulatedAdNetwork.h"

#include <algorithm>

#include "ads/UIAdTouchArea.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/Time.h"
#include "platform/desktop/SimulatedAdCanvas.h"
#include "platform/desktop/SimulatedHouseAds.h"
#include "ui/TranslateManager.h"

namespace {

// A function-local static is built on first use, so the options can be stored before any network
// exists.
std::string& CommandLine() {
    static std::string options;
    return options;
}

// Ticks the network once per frame from the persistent root.
class SimulatedAdDriver : public Node {
  public:
    explicit SimulatedAdDriver(SimulatedAdNetwork* network)
        : Node("SimulatedAdNetwork"), m_network(network) {}

  protected:
    // Unscaled time keeps the ad's countdown independent of the game's time scale.
    void Update() override { m_network->Tick(Time::unscaledDeltaTime); }

  private:
    SimulatedAdNetwork* m_network;
};

// What an impression earns, in micros of a dollar.
constexpr int64_t kPaidBanner = 800;
constexpr int64_t kPaidInterstitial = 9000;
constexpr int64_t kPaidReward = 15000;

// A million micros make a dollar: 15000 for a rewarded ad is $0.015, 800 for a banner $0.0008.
AdValue Paid(int64_t micros) {
    return AdValue{AdValue::PrecisionType::Estimated, "USD", micros};
}

}  // namespace

// The generator is seeded from the config, so the same seed and the same order of rolls repeat a
// run's outcomes.
SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdConfig config)
    : m_config(config), m_rng(config.seed) {
    m_jobs.reserve(16);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    *m_alive = false;
    // Native views belong to others and can outlive the network, so its click handlers, added
    // under this as owner, come off the areas of the units still in the map. The driver and the
    // canvas hold this too and go with it.
    for (auto& [h, u] : m_units)
        for (NodeRef& r : u.touchAreas)
            if (auto* a = static_cast<UIAdTouchArea*>(r.get())) a->onClick.Remove(this);
    if (Node* d = m_driver.get()) d->Destroy();
    if (Node* c = m_canvas.get()) c->Destroy();
}

void SimulatedAdNetwork::SetCommandLineOptions(std::string options) {
    CommandLine() = std::move(options);
}

const std::string& SimulatedAdNetwork::commandLineOptions() {
    return CommandLine();
}

void SimulatedAdNetwork::EnsureDriver() {
    if (m_driver) return;
    auto d = std::make_unique<SimulatedAdDriver>(this);
    // Taken before Adopt moves the pointer away; the root owns the node and m_driver only refers
    // to it.
    m_driver = NodeRef(d.get());
    SceneManager::persistentRoot()->Adopt(std::move(d), false);
}

SimulatedAdCanvas* SimulatedAdNetwork::canvas() const {
    return static_cast<SimulatedAdCanvas*>(m_canvas.get());
}

SimulatedAdCanvas* SimulatedAdNetwork::EnsureCanvas() {
    if (auto* c = canvas()) return c;
    auto c = std::make_unique<SimulatedAdCanvas>();
    SimulatedAdCanvas* raw = c.get();
    m_canvas = NodeRef(raw);
    raw->onClose = [this] { PressClose(); };
    raw->onAction = [this] { PressAdAction(); };
    raw->onBanner = [this] { PressBanner(); };
    SceneManager::persistentRoot()->Adopt(std::move(c), false);
    return raw;
}

// Jobs run from Tick, never inside this call, even with a delay of 0; a negative delay counts as
// 0. A 1-second load requested at clock 20 is due at 21 and runs in the first tick that reads 21
// or more.
void SimulatedAdNetwork::Schedule(float seconds, std::function<void()> fn) {
    EnsureDriver();
    m_jobs.push_back({Time::realtimeSinceStartup + std::max(0.0f, seconds), std::move(fn)});
}

void SimulatedAdNetwork::Tick(float dt) {
    // Due jobs, in the order they were scheduled; a job may schedule more.
    const float now = Time::realtimeSinceStartup;
    for (size_t i = 0; i < m_jobs.size();) {
        if (m_jobs[i].due > now) {
            ++i;
            continue;
        }
        // The job leaves the queue before it runs, because fn may schedule more and make the
        // vector reallocate. i stays put: the erase has moved the next job into its place.
        std::function<void()> fn = std::move(m_jobs[i].fn);
        m_jobs.erase(m_jobs.begin() + static_cast<std::ptrdiff_t>(i));
        // A job may destroy the network. m_alive is the only owner of its flag, so the weak
        // pointer expires with it, and after that no member may be touched.
        std::weak_ptr<bool> alive = m_alive;
        fn();
        if (alive.expired()) return;
    }
    if (!m_showing) return;
    // The back key belongs to the ad while it covers the game, as on a phone.
    if (Input::BackKeyDown()) {
        PressClose();
        if (!m_showing) return;
    }
    m_countdown = std::max(0.0f, m_countdown - dt);
    const bool reward = m_showingKind == KIND::REWARDED;
    // Pays once: the flag is set and the callback moved out before the call, so a handler that
    // closes the ad cannot be paid again. With a countdown of 5 and frames of 0.5 the tenth tick
    // pays; the card then stays until it is closed.
    if (reward && m_countdown <= 0 && !m_rewardGiven) {
        m_rewardGiven = true;
        auto earned = std::move(m_onEarned);
        m_onEarned = nullptr;
        Raise(earned);
    }
    if (auto* c = canvas()) c->SetCountdown(m_countdown, reward, m_rewardGiven);
}

// Rates of 0 and 1 draw no random number. Raising fail from 0 to 0.1 therefore adds a draw to each
// load and shifts all later outcomes of the same seed.
bool SimulatedAdNetwork::Roll(float p) {
    if (p <= 0) return false;
    if (p >= 1) return true;
    return std::uniform_real_distribution<float>(0, 1)(m_rng) < p;
}

// One rotation shared by all kinds of ad, advanced only by loads that fill: with three ads it
// gives 0, 1, 2, 0.
int SimulatedAdNetwork::NextHouse() {
    int h = m_house;
    m_house = (m_house + 1) % static_cast<int>(kSimulatedHouseAds.size());
    return h;
}

// Fill applies to what is left after network errors: with fail 0.1 and fill 0.9, 10% of loads
// fail, 9% get no fill and 81% get an ad.
std::string SimulatedAdNetwork::LoadOutcome() {
    if (Roll(m_config.fail)) return "Network error (simulated)";
    if (!Roll(m_config.fill)) return "No fill (simulated)";
    return {};
}

// Handles start at 1 and are not reused, which leaves 0 to mean "no ad" in m_showing and in a
// failed load's callback.
IAdNetwork::Handle SimulatedAdNetwork::NewUnit(KIND kind, const std::string& unitId) {
    Handle h = ++m_next;
    Unit& u = m_units[h];
    u.kind = kind;
    u.unitId = unitId;
    return h;
}

// The pointer holds until its unit is erased; adding units to the map does not move it. Look it up
// again after raising a handler, which may destroy the unit.
SimulatedAdNetwork::Unit* SimulatedAdNetwork::Find(Handle h) {
    auto it = m_units.find(h);
    return it == m_units.end() ? nullptr : &it->second;
}

const SimulatedAdNetwork::Unit* SimulatedAdNetwork::Find(Handle h) const {
    auto it = m_units.find(h);
    return it == m_units.end() ? nullptr : &it->second;
}

// Native loads are counted under NATIVE, not NATIVE_LOADER.
size_t SimulatedAdNetwork::loadRequests(KIND kind) const {
    auto it = m_loadRequests.find(kind);
    return it == m_loadRequests.end() ? 0 : it->second;
}

// Counted when the load is requested, so failed loads count too, under the consent in force at
// that moment and not at the answer.
void SimulatedAdNetwork::CountRequest(KIND kind) {
    ++m_loadRequests[kind];
    ++m_requestsByConsent[m_requestConsent];
}

size_t SimulatedAdNetwork::requestsWith(ADS_CONSENT consent) const {
    auto it = m_requestsByConsent.find(consent);
    return it == m_requestsByConsent.end() ? 0 : it->second;
}

void SimulatedAdNetwork::SetRequestConsent(ADS_CONSENT consent) {
    if (consent != m_requestConsent)
        Debug::Log(consent == ADS_CONSENT::PERSONALISED
                       ? "Simulated ads: personalised requests"
                       : "Simulated ads: non-personalised requests");
    m_requestConsent = consent;
}

// Keeps the last ad's kind after it closes; ask isShowing first.
SimulatedAdNetwork::KIND SimulatedAdNetwork::showingKind() const {
    return m_showingKind;
}

void SimulatedAdNetwork::OpenAdInspector(ErrorCallback onClosed) {
    // Static, so the pointer given to onClosed stays valid after the job is gone.
    static const std::string kNone = "The ad inspector is not available in the simulated network";
    Schedule(0, [onClosed] {
        if (onClosed) onClosed(&kNone);
    });
}

void SimulatedAdNetwork::Initialize(std::function<void()> onStarted) {
    if (m_config.neverStart) {
        EnsureDriver();
        Debug::Log("Simulated ads: the network will not start (start=never)");
        return;
    }
    Schedule(m_config.startLatency, [this, onStarted] {
        // Set before the callback, so that onStarted already finds isStarted true.
        m_started = true;
        Raise(onStarted);
    });
}

// Banners.

IAdNetwork::Handle SimulatedAdNetwork::CreateBannerView(const std::string& unitId,
                                                        AdEventHandlers events) {
    Handle h = NewUnit(KIND::BANNER, unitId);
    Find(h)->events = std::move(events);
    return h;
}

void SimulatedAdNetwork::LoadBanner(Handle banner) {
    if (!Find(banner)) return;
    CountRequest(KIND::BANNER);
    Schedule(m_config.latency, [this, banner] {
        Unit* u = Find(banner);
        // The view may have been destroyed during the latency; its load then ends without an
        // event.
        if (!u) return;
        std::string error = LoadOutcome();
        if (!error.empty()) {
            u->loaded = false;
            // Called through a copy, because the handler may destroy the banner and with it the
            // stored function.
            auto failed = u->events.onFailedToLoad;
            if (failed) failed(error);
            return;
        }
        u->loaded = true;
        // Each filled load brings a new ad, which earns its own impression.
        u->impressed = false;
        u->house = NextHouse();
        Raise(u->events.onLoaded);
        ApplyBanner();
    });
}

void SimulatedAdNetwork::ShowBanner(Handle banner) {
    // Only records the wish: a banner shown before its load has filled appears when LoadBanner's
    // job calls ApplyBanner.
    if (Unit* u = Find(banner)) u->visible = true;
    ApplyBanner();
}

void SimulatedAdNetwork::HideBanner(Handle banner) {
    if (Unit* u = Find(banner)) u->visible = false;
    ApplyBanner();
}

void SimulatedAdNetwork::DestroyBanner(Handle banner) {
    m_units.erase(banner);
    ApplyBanner();
}

bool SimulatedAdNetwork::isBannerVisible() const {
    for (auto& [h, u] : m_units)
        if (u.kind == KIND::BANNER && u.visible && u.loaded) return true;
    return false;
}

// Brings the strip in line with the units; call it after changing what decides visibility. There
// is one strip, so of several visible, loaded banners the last in handle order, the newest, is
// drawn.
void SimulatedAdNetwork::ApplyBanner() {
    Unit* shown = nullptr;
    for (auto& [h, u] : m_units)
        if (u.kind == KIND::BANNER && u.visible && u.loaded) shown = &u;
    if (!shown) {
        // Uses canvas(), not EnsureCanvas(), so hiding never builds a canvas just to hide it.
        if (auto* c = canvas()) c->HideBanner();
        return;
    }
    EnsureCanvas()->ShowBanner(kSimulatedHouseAds[static_cast<size_t>(shown->house)]);
    if (!shown->impressed) {
        // Set before the handlers run, so one that shows the banner again does not count twice.
        // Hiding and showing the same ad adds no impression either.
        shown->impressed = true;
        Raise(shown->events.onImpression);
        if (auto paid = shown->events.onPaid) paid(Paid(kPaidBanner));
    }
}

void SimulatedAdNetwork::PressBanner() {
    for (auto& [h, u] : m_units)
        if (u.kind == KIND::BANNER && u.visible && u.loaded) {
            Raise(u.events.onClicked);
            // Leaves the loop at once, since the handler may have erased units from the map being
            // walked.
            return;
        }
}

// Full-screen ads.

void SimulatedAdNetwork::LoadFullScreen(KIND kind, const std::string& unitId, LoadCallback onLoad) {
    CountRequest(kind);
    Schedule(m_config.latency, [this, kind, unitId, onLoad] {
        std::string error = LoadOutcome();
        if (!error.empty()) {
            if (onLoad) onLoad(0, error);
            return;
        }
        // The unit is made only once the load fills, so a failed load leaves nothing to destroy
        // and answers with handle 0.
        Handle h = NewUnit(kind, unitId);
        Unit* u = Find(h);
        u->loaded = true;
        u->loadedAt = Time::realtimeSinceStartup;
        u->house = NextHouse();
        if (onLoad) onLoad(h, {});
    });
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& unitId, LoadCallback onLoad) {
    LoadFullScreen(KIND::INTERSTITIAL, unitId, std::move(onLoad));
}

void SimulatedAdNetwork::LoadRewarded(const std::string& unitId, LoadCallback onLoad) {
    LoadFullScreen(KIND::REWARDED, unitId, std::move(onLoad));
}

void SimulatedAdNetwork::SetAdEvents(Handle ad, AdEventHandlers events) {
    // Call this before showing the ad: Show copies the events, so later ones do not reach a card
    // already on screen.
    if (Unit* u = Find(ad)) u->events = std::move(events);
}

bool SimulatedAdNetwork::CanShowAd(Handle ad) const {
    const Unit* u = Find(ad);
    // The limit is exclusive and counts from the fill, not the request: loaded at clock 11 with an
    // expiry of 3600, an ad can show until just before 3611.
    return u && u->loaded && !u->shown &&
           Time::realtimeSinceStartup - u->loadedAt < m_config.expiry;
}

void SimulatedAdNetwork::ExpireAll() {
    // Puts the load time far enough back for any clock from 0 up: with an expiry of 3600 it
    // becomes -3601, so at clock 20 the age is 3621.
    for (auto& [h, u] : m_units) u.loadedAt = -m_config.expiry - 1;
}

void SimulatedAdNetwork::ShowInterstitial(Handle ad) {
    Show(ad, nullptr);
}

void SimulatedAdNetwork::ShowRewarded(Handle ad, std::function<void()> onEarned) {
    Show(ad, std::move(onEarned));
}

void SimulatedAdNetwork::FailShow(Handle ad, std::string error) {
    // Raised from the loop, as the real network does, never inside the show call.
    Schedule(0, [this, ad, error] {
        if (Unit* u = Find(ad)) {
            auto failed = u->events.onFailedToShow;
            if (failed) failed(error);
        }
    });
}

void SimulatedAdNetwork::Show(Handle ad, std::function<void()> onEarned) {
    Unit* u = Find(ad);
    if (!u) return;
    if (m_showing) return FailShow(ad, "Another ad is already showing");
    // Tested before CanShowAd, which also refuses shown ads and would have them reported as
    // expired. The refusals here leave u->shown as it was, so an ad turned away because another
    // was on screen can be shown later.
    if (u->shown) return FailShow(ad, "The ad has already been shown");
    if (!CanShowAd(ad)) return FailShow(ad, "The ad has expired");
    if (Roll(m_config.showFail)) return FailShow(ad, "The ad failed to show (simulated)");
    u->shown = true;
    m_showing = ad;
    m_showingKind = u->kind;
    m_showingEvents = u->events;
    m_onEarned = std::move(onEarned);
    m_rewardGiven = false;
    const bool reward = u->kind == KIND::REWARDED;
    m_countdown = reward ? m_config.countdown : m_config.skip;
    EnsureCanvas()->ShowCard(kSimulatedHouseAds[static_cast<size_t>(u->house)], reward,
                             m_countdown);
    Schedule(0, [this, ad] {
        // The card may have closed before this job runs. Handles are not reused, so equality is
        // enough to tell that the same ad is still up.
        if (m_showing != ad) return;
        // A copy, because a handler may close the ad and EndShow clears m_showingEvents;
        // m_showingKind survives that, so the amount paid is still right.
        AdEventHandlers ev = m_showingEvents;
        Raise(ev.onOpened);
        Raise(ev.onImpression);
        if (ev.onPaid)
            ev.onPaid(Paid(m_showingKind == KIND::REWARDED ? kPaidReward : kPaidInterstitial));
    });
}

// Drops an unpaid reward callback without calling it. The countdown and the reward flag keep their
// values until the next show, so isRewardEarned can still be read from onClosed.
void SimulatedAdNetwork::EndShow() {
    if (auto* c = canvas()) c->HideCard();
    m_showing = 0;
    m_onEarned = nullptr;
    m_showingEvents = {};
}

// A rewarded ad closes at any time (early: no reward); an interstitial once its wait ends.
void SimulatedAdNetwork::PressClose() {
    if (!m_showing) return;
    if (m_showingKind == KIND::INTERSTITIAL && m_countdown > 0) return;
    // Copied before EndShow clears it and called after, so the handler finds no ad showing and may
    // show the next one.
    auto closed = m_showingEvents.onClosed;
    EndShow();
    if (closed) closed();
}

void SimulatedAdNetwork::PressAdAction() {
    // A click only reports; the card stays up and the countdown goes on.
    if (m_showing) Raise(m_showingEvents.onClicked);
}

void SimulatedAdNetwork::DestroyAd(Handle ad) {
    // The ad on screen stays until it closes; its handle just stops answering.
    m_units.erase(ad);
}

// Native ads.

IAdNetwork::Handle SimulatedAdNetwork::CreateNativeLoader(const std::string& unitId,
                                                          NativeEventHandlers events) {
    Handle h = NewUnit(KIND::NATIVE_LOADER, unitId);
    // The loader remains for further loads; each filled one adds a separate NATIVE unit with its
    // own handle.
    Find(h)->nativeEvents = std::move(events);
    return h;
}

void SimulatedAdNetwork::LoadNative(Handle loader) {
    if (!Find(loader)) return;
    CountRequest(KIND::NATIVE);
    Schedule(m_config.latency, [this, loader] {
        Unit* l = Find(loader);
        if (!l) return;
        std::string error = LoadOutcome();
        if (!error.empty()) {
            auto failed = l->nativeEvents.onFailedToLoad;
            if (failed) failed(error);
            return;
        }
        Handle h = NewUnit(KIND::NATIVE, l->unitId);
        Unit* n = Find(h);
        l = Find(loader);
        n->loaded = true;
        n->loadedAt = Time::realtimeSinceStartup;
        n->house = NextHouse();
        // The ad gets its own copy of the handlers, so its clicks and impression no longer depend
        // on the loader.
        n->nativeEvents = l->nativeEvents;
        auto loaded = l->nativeEvents.onLoaded;
        if (loaded) loaded(h);
    });
}

// An unknown handle gives empty content. Texts are looked up in the translations at each call, so
// content fetched earlier does not follow a change of language.
NativeAdContent SimulatedAdNetwork::GetNativeContent(Handle nativeAd) const {
    NativeAdContent c;
    const Unit* u = Find(nativeAd);
    if (!u) return c;
    const SimulatedHouseAd& ad = kSimulatedHouseAds[static_cast<size_t>(u->house)];
    const TranslateManager& tm = TranslateManager::Instance();
    c.icon = m_config.icons ? SpriteLibrary::Get(ad.icon) : nullptr;
    c.images.push_back(SpriteLibrary::Get(ad.image));
    c.adChoicesLogo = SpriteLibrary::Get(kSimulatedAdChoices);
    c.headline = tm.GetTranslateText(ad.headlineKey);
    c.body = tm.GetTranslateText(ad.bodyKey);
    c.callToAction = tm.GetTranslateText(ad.actionKey);
    return c;
}

void SimulatedAdNetwork::RegisterNativeViews(Handle nativeAd, Node* icon,
                                             const std::vector<Node*>& images, Node* adChoices,
                                             Node* headline, Node* advertiser) {
    Unit* u = Find(nativeAd);
    if (!u) return;
    // Registering again first takes the old handlers off, or one tap would be reported twice. An
    // area destroyed since then reads as null and is skipped.
    for (NodeRef& r : u->touchAreas)
        if (auto* a = static_cast<UIAdTouchArea*>(r.get())) a->onClick.Remove(this);
    u->touchAreas.clear();
    std::vector<Node*> views{icon, adChoices, headline, advertiser};
    views.insert(views.end(), images.begin(), images.end());
    // A registered view reports clicks through the touch areas it holds.
    for (Node* v : views) {
        if (!v) continue;
        // Only direct children are searched; a touch area nested deeper reports nothing.
        for (size_t i = 0; i < v->childCount(); ++i) {
            auto* area = dynamic_cast<UIAdTouchArea*>(v->GetChild(i));
            if (!area) continue;
            area->onClick.Add(
                [this, nativeAd] {
                    // Looked up again before each event, since any handler may destroy the ad.
                    // Nothing is really opened, so onOpening and onClosed follow the click at
                    // once.
                    Unit* n = Find(nativeAd);
                    if (!n) return;
                    Raise(n->nativeEvents.onClicked);
                    if ((n = Find(nativeAd))) Raise(n->nativeEvents.onOpening);
                    if ((n = Find(nativeAd))) Raise(n->nativeEvents.onClosed);
                },
                this);
            u->touchAreas.emplace_back(area);
        }
    }
    // The first registration counts as the impression; registering the same ad again raises none.
    if (!u->impressed) {
        u->impressed = true;
        Raise(u->nativeEvents.onImpression);
    }
}
