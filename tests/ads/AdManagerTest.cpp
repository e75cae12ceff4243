// The ad policy over the simulated network: the game-loop queue, start-up, rewarded and
// interstitial requests and the faults around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdConsent.h"
#include "ads/AdmobManager.h"
#include "ads/AdsSetting.h"
#include "engine/PlayerPrefs.h"
#include "tests/ads/AdsFixture.h"

namespace {

using RS = AdManager::REWARD_AD_STATE;
using IS = AdManager::INTERSTITIAL_STATE;
using BS = AdManager::BANNER_STATE;
// One unit of each kind serves the whole suite, so requests made in the same test compete for the
// same loaded ad.
constexpr auto kReward = AdManager::REWARD_AD_TYPE::NORMAL;
constexpr auto kInter = AdManager::INTERSTITIAL_TYPE::NORMAL;
constexpr auto kBanner = AdManager::BANNER_TYPE::NORMAL;
constexpr auto kNative = AdManager::NATIVE_TYPE::NORMAL;

// Adds callback recording and a way to watch a full-screen ad to its end. Tests that call Start()
// rely on the ads being loaded when it returns; those that call Install() and Init() themselves
// follow the start-up or consent steps as they happen.
class AdPolicy : public AdsFixture {
  protected:
    // Records what the callbacks of one request did, with the frame they ran in.
    struct Calls {
        // The two lists grow together: entry n of frames is the frame in which entry n of log ran.
        std::vector<std::string> log;
        std::vector<int64_t> frames;
        int rewards = 0;
    };
    // The closure holds c by reference and the label by value, so the Calls object must outlive
    // any callback still waiting to run.
    AdManager::Callback Rec(Calls& c, std::string what) {
        return [&c, what] {
            c.log.push_back(what);
            c.frames.push_back(Time::frameCount);
            if (what == "reward") ++c.rewards;
        };
    }
    void WatchToEnd() {
        // A tenth of a second past the countdown, so that the reward is due before the close is
        // pressed.
        Seconds(sim->config().countdown + 0.1f);
        sim->PressClose();
        // Queued callbacks run one per frame, so several steps are needed for the reward and the
        // close to come through.
        Steps(3);
    }
};

TEST_F(AdPolicy, QueuedCallbacksRunOnePerFrameOldestFirstFromTheNextFrame) {
    Calls c;
    // The frame the three are queued in; they are expected 1, 2 and 3 frames after it.
    const int64_t queuedAt = Time::frameCount;
    for (const char* w : {"a", "b", "c"}) Ads()->AddCallbackEvent(Rec(c, w));
    EXPECT_TRUE(c.log.empty());  // never inside the call that queued it
    Steps(1);
    ASSERT_EQ(c.log, (std::vector<std::string>{"a"}));
    Steps(2);
    ASSERT_EQ(c.log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(c.frames, (std::vector<int64_t>{queuedAt + 1, queuedAt + 2, queuedAt + 3}));
    // Nothing may stay behind, or a later frame would run a callback twice.
    EXPECT_EQ(Ads()->queuedCallbacks(), 0u);
}

TEST_F(AdPolicy, StartUpLoadsEveryUnitAfterTheNetworkStartsWithTheLogLines) {
    // Set up before Install so that lines logged during start-up are caught too.
    Debug::Capture logs;
    Install();
    Ads()->Init();
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::NONE);  // not started yet
    EXPECT_EQ(Ads()->GetInsterstitialState(kInter), IS::NONE);
    // Long enough for the network start and the first load of all four kinds.
    Seconds(1.5f);
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
    EXPECT_EQ(Ads()->GetInsterstitialState(kInter), IS::LOAD_SUCCESS);
    EXPECT_EQ(Ads()->GetBannerState(kBanner), BS::LOAD_SUCCESS);
    EXPECT_TRUE(Ads()->IsEnableNativeAds(kNative));
    for (const char* line :
         {"Admob_Banner NORMAL OnBannerAdLoaded", "Admob_Interstitial NORMAL OnAdLoaded",
          "Admob_Reward NORMAL OnAdLoaded", "Native Init Type : NORMAL",
          "Native OnNativeAdLoaded Type : NORMAL"})
        EXPECT_TRUE(logs.Contains(line)) << line;
}

TEST_F(AdPolicy, RewardIsPaidOnceWhenTheCountdownEndsAndTheNextAdLoads) {
    Start();
    Calls c;
    Debug::Capture logs;
    Ads()->ShowReward(kReward, Rec(c, "open"), Rec(c, "close"), Rec(c, "reward"));
    EXPECT_TRUE(sim->isShowing());
    // The test counts on a countdown longer than two seconds: the ad is open by now and nothing is
    // earned yet.
    Seconds(2);
    EXPECT_EQ(c.log, (std::vector<std::string>{"open"}));
    WatchToEnd();
    EXPECT_EQ(c.log, (std::vector<std::string>{"open", "reward", "close"}));
    EXPECT_FALSE(sim->isShowing());
    EXPECT_FALSE(Ads()->isFullScreenAdShowing());
    // Read right after the close, while the replacement is still on its way; the second that
    // follows completes it.
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOADING);  // the next one
    Seconds(1);
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
    for (const char* line : {"Admob_Reward NORMAL OnAdFullScreenContentOpened",
                             "Admob_Reward NORMAL OnAdImpressionRecorded",
                             "Admob_Reward NORMAL OnAdFullScreenContentClosed"})
        EXPECT_TRUE(logs.Contains(line)) << line;
    // Matched as one string with its line breaks, so precision and currency have to follow the
    // paid line directly.
    EXPECT_TRUE(
        logs.Contains("Admob_Reward NORMAL OnAdPaid\nPrecision : Estimated\nCurrencyCode : USD"));
}

TEST_F(AdPolicy, ClosingARewardedAdEarlyGivesOnlyTheCloseAndLoadsTheNext) {
    Start();
    Calls c;
    Ads()->ShowReward(kReward, nullptr, Rec(c, "close"), Rec(c, "reward"));
    // One second short of the countdown, so the close comes before the reward is earned.
    Seconds(sim->config().countdown - 1);
    sim->PressClose();
    // Runs well past the moment the countdown would have ended, so a reward still timed from the
    // closed ad would show up in the log.
    Seconds(sim->config().countdown + 1);
    EXPECT_EQ(c.log, (std::vector<std::string>{"close"}));
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
    // The next request pays normally; the abandoned one stays unpaid.
    Calls d;
    Ads()->ShowReward(kReward, nullptr, nullptr, Rec(d, "reward"));
    WatchToEnd();
    EXPECT_EQ(d.rewards, 1);
    // Checked after the second showing, so a payment that went to the first request's callback
    // would be counted here.
    EXPECT_EQ(c.rewards, 0);
}

TEST_F(AdPolicy, TwoRewardEventsInOneFramePayOnce) {
    Start();
    Calls c;
    Ads()->ShowReward(kReward, nullptr, nullptr, Rec(c, "reward"));
    // The cast reaches the adapter's reward entry point, which the test calls by hand as a network
    // reporting twice would. static_cast checks nothing, so the fixture has to install an
    // AdmobManager.
    auto* admob = static_cast<AdmobManager*>(Ads()->adsManager());
    admob->CallbackOnCompleteReward();
    admob->CallbackOnCompleteReward();
    // Both events do get queued, so the pay-once rule takes effect as the queue is worked off and
    // not when an event arrives.
    EXPECT_EQ(Ads()->queuedCallbacks(), 2u);
    Steps(3);
    EXPECT_EQ(c.rewards, 1);
    WatchToEnd();  // the network's own reward for the same showing is not paid again
    EXPECT_EQ(c.rewards, 1);
}

TEST_F(AdPolicy, ShowRequestWhileAnAdIsOnScreenIsRefusedAndTheFirstKeepsItsReward) {
    Start();
    Calls first, second, inter;
    Ads()->ShowReward(kReward, nullptr, Rec(first, "close"), Rec(first, "reward"));
    // Lets the first ad settle on screen, so the next two requests meet one that is already
    // showing.
    Steps(2);
    Ads()->ShowReward(kReward, nullptr, Rec(second, "close"), Rec(second, "reward"));
    Ads()->ShowInterstitial(kInter, Rec(inter, "open"), Rec(inter, "close"));
    // The interstitial request completes at once so its caller is never stuck.
    EXPECT_EQ(inter.log, (std::vector<std::string>{"open", "close"}));
    WatchToEnd();
    EXPECT_EQ(first.log, (std::vector<std::string>{"reward", "close"}));
    // A refused rewarded request runs neither of its callbacks, unlike the refused interstitial
    // above.
    EXPECT_TRUE(second.log.empty());
}

TEST_F(AdPolicy, AdapterAskedToShowTheAdOnScreenAgainClosesItOnce) {
    Start();
    Calls c;
    Ads()->ShowReward(kReward, nullptr, Rec(c, "close"), Rec(c, "reward"));
    Steps(2);
    // Below the policy's guard: the unit does not show its ad on screen again.
    Ads()->adsManager()->ShowReward(kReward);
    Steps(2);
    EXPECT_TRUE(sim->isShowing());
    EXPECT_TRUE(Ads()->isFullScreenAdShowing());
    WatchToEnd();
    // Two show calls reached the adapter, yet the request sees one reward and one close.
    EXPECT_EQ(c.log, (std::vector<std::string>{"reward", "close"}));
    EXPECT_FALSE(sim->isShowing());
    EXPECT_FALSE(Ads()->isFullScreenAdShowing());
    Seconds(1);
    // The repeated call must not leave the unit stuck: its next ad loads as usual.
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
}

TEST_F(AdPolicy, RewardEarnedWhileTheGameIsPausedOrInTheBackgroundArrivesOnceAfter) {
    Start();
    Calls c;
    Ads()->ShowReward(kReward, nullptr, nullptr, Rec(c, "reward"));
    Time::timeScale = 0;  // a paused game: scaled time stands still, the loop still runs
    Application::onPause().Invoke(true);
    // Scaled time is at 0 here, so the reward can only arrive if the countdown runs on unscaled
    // time.
    Seconds(sim->config().countdown + 0.5f);
    // The reward is in before the pause is lifted; the same check at the end shows that resuming
    // does not pay again.
    EXPECT_EQ(c.rewards, 1);
    Application::onPause().Invoke(false);
    Time::timeScale = 1;
    sim->PressClose();
    Seconds(1);
    EXPECT_EQ(c.rewards, 1);
    EXPECT_EQ(Ads()->queuedCallbacks(), 0u);
}

TEST_F(AdPolicy, CallbackForAScreenThatIsGoneDoesNothing) {
    Start();
    auto screen = std::make_unique<Node>("Screen");
    int paid = 0;
    // Answers null once the node is destroyed, so the callback can outlive the screen where a raw
    // pointer would dangle.
    NodeRef ref(screen.get());
    Ads()->ShowReward(kReward, nullptr, nullptr, [ref, &paid] {
        if (ref.get()) ++paid;
    });
    // Destroyed while the ad is still up and before the reward is due.
    screen.reset();
    WatchToEnd();
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(Ads()->isFullScreenAdShowing());
}

TEST_F(AdPolicy, NetworkThatNeverStartsLeavesEveryRequestCompleting) {
    Install("start=never");
    Ads()->Init();
    // Far beyond the 1.5 s a normal start needs, so a state of NONE means not started and not
    // merely slow.
    Seconds(30);
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::NONE);
    EXPECT_EQ(Ads()->GetBannerState(kBanner), BS::NONE);
    Calls c;
    Ads()->ShowInterstitial(kInter, Rec(c, "open"), Rec(c, "close"));
    // No frame is stepped after the request, so both callbacks ran inside the call itself.
    EXPECT_EQ(c.log, (std::vector<std::string>{"open", "close"}));
    Calls r;
    Ads()->ShowReward(kReward, nullptr, Rec(r, "close"), Rec(r, "reward"));
    EXPECT_EQ(r.rewards, 0);
    EXPECT_FALSE(Ads()->isFullScreenAdShowing());
    EXPECT_FALSE(Ads()->IsEnableNativeAds(kNative));
}

TEST_F(AdPolicy, LoadsThatAlwaysFailBackOffInsteadOfRetryingEveryFrame) {
    Install("fail=1");
    Debug::Capture logs;
    Ads()->Init();
    // A screen asking every frame for a minute.
    for (int i = 0; i < 3600; ++i) {
        // The answers are dropped; what counts is that asking this often does not cause a load
        // each time.
        Ads()->GetRewardState(kReward);
        Ads()->GetInsterstitialState(kInter);
        Ads()->GetBannerState(kBanner);
        Steps(1);
    }
    for (auto kind : {SimulatedAdNetwork::KIND::REWARDED, SimulatedAdNetwork::KIND::INTERSTITIAL,
                      SimulatedAdNetwork::KIND::BANNER}) {
        // With those gaps retries fall at about 2, 6, 14 and 30 s and the next at 62 s, so roughly
        // five loads fit into the minute. The bounds leave room for the start and for latency,
        // while a retry per frame would give thousands.
        EXPECT_GE(sim->loadRequests(kind), 3u);
        EXPECT_LE(sim->loadRequests(kind), 8u);  // 2, 4, 8, 16, 32 s apart
    }
    EXPECT_EQ(sim->loadRequests(SimulatedAdNetwork::KIND::NATIVE), 1u);  // never retried
    EXPECT_TRUE(logs.Contains("Admob_Reward NORMAL OnAdFailedToLoad : Network error (simulated)"));
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_FAIL);
}

TEST_F(AdPolicy, InterstitialThatFailsToShowRunsOnlyTheCloseAndLoadsTheNext) {
    // Loading still works with this option and only the showing fails, which is why the open
    // callback must not run.
    Start("showfail=1");
    Calls c;
    Ads()->ShowInterstitial(kInter, Rec(c, "open"), Rec(c, "close"));
    Steps(3);
    EXPECT_EQ(c.log, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(Ads()->isFullScreenAdShowing());
    // The ad that failed to show is given up and a new load begins, so the unit does not offer it
    // again.
    EXPECT_EQ(Ads()->GetInsterstitialState(kInter), IS::LOADING);
}

TEST_F(AdPolicy, ExpiredInterstitialIsNotShownAndAnswersLoading) {
    Start();
    sim->ExpireAll();
    // The ad counted as loaded after Start(); once expired it must not be reported as a success
    // any more.
    EXPECT_EQ(Ads()->GetInsterstitialState(kInter), IS::LOADING);
    Calls c;
    Ads()->ShowInterstitial(kInter, Rec(c, "open"), Rec(c, "close"));
    // With nothing left to show, the request completes inside the call, so a caller waiting for
    // the close goes on.
    EXPECT_EQ(c.log, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(sim->isShowing());
}

TEST_F(AdPolicy, InterstitialClosesOnlyAfterItsWaitAndReportsOpenThenClose) {
    Start();
    Calls c;
    Ads()->ShowInterstitial(kInter, Rec(c, "open"), Rec(c, "close"));
    Steps(3);
    EXPECT_EQ(c.log, (std::vector<std::string>{"open"}));
    sim->PressClose();  // too early: the card stays
    EXPECT_TRUE(sim->isShowing());
    // A few frames have passed since the opening, so a full skip time from here is certain to
    // reach the end of the wait.
    Seconds(sim->config().skip);
    sim->PressClose();
    Steps(2);
    EXPECT_EQ(c.log, (std::vector<std::string>{"open", "close"}));
}

TEST_F(AdPolicy, AdFreeSwitchSkipsBannerInterstitialAndNativeButKeepsRewards) {
    Start();
    Ads()->SetRemoveAds(true);
    Ads()->ShowBanner(kBanner);
    Steps(2);
    EXPECT_FALSE(sim->isBannerVisible());
    Calls c;
    Ads()->ShowInterstitial(kInter, Rec(c, "open"), Rec(c, "close"));
    // The skipped interstitial still runs both callbacks, so game flow that hangs on them is the
    // same with ads removed.
    EXPECT_EQ(c.log, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(sim->isShowing());
    EXPECT_FALSE(Ads()->IsEnableNativeAds(kNative));
    // The switch hides the native ad without discarding it: the question above answers no while
    // its data still reads enabled.
    EXPECT_TRUE(Ads()->GetAdmobNativeData(kNative).isEnable);
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
}

TEST_F(AdPolicy, RewardAdsOffPaysAtOnceInOrder) {
    Start();
    Ads()->SetRemoveRewardAds(true);
    Calls c;
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
    Ads()->ShowReward(kReward, Rec(c, "open"), Rec(c, "close"), Rec(c, "reward"));
    // Checked without a step in between, so this path does not wait for the queue. The reward runs
    // before the close although it is the last argument.
    EXPECT_EQ(c.log, (std::vector<std::string>{"open", "reward", "close"}));
    EXPECT_FALSE(sim->isShowing());
}

TEST_F(AdPolicy, BannerWishIsAppliedWhenItsLoadCompletes) {
    Install();
    Ads()->Init();
    Ads()->ShowBanner(kBanner);  // before anything loaded
    EXPECT_FALSE(sim->isBannerVisible());
    Seconds(1.5f);
    // ShowBanner is not called again; the wish made before the load was kept and applied.
    EXPECT_TRUE(sim->isBannerVisible());
    // An ASSERT, because the next lines dereference the canvas.
    ASSERT_TRUE(sim->canvas());
    EXPECT_TRUE(sim->canvas()->isBannerShown());
    Ads()->HideBanner(kBanner);
    EXPECT_FALSE(sim->canvas()->isBannerShown());
}

TEST_F(AdPolicy, BannerLoadedWithoutAWishStaysHidden) {
    Start();
    EXPECT_EQ(Ads()->GetBannerState(kBanner), BS::LOAD_SUCCESS);
    EXPECT_FALSE(sim->isBannerVisible());
    // The canvas may not exist when nothing has been shown, so a null one counts as hidden.
    EXPECT_FALSE(sim->canvas() && sim->canvas()->isBannerShown());
}

// Every consent outcome starts the network: a refusal, a form that fails and a failed update
// are served non-personalised, and rewarded ads load for every player.
struct ConsentCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* options;
    const char* country;
    int answer;  // -1: no form expected, 0: decline, 1: agree
    // What the network's ad requests must carry once the decision is made.
    ADS_CONSENT requests;
};

// Joins the AdPolicy helpers with a parameter, so each ConsentCase runs as a test of its own with
// a fresh fixture.
class ConsentOutcome : public AdPolicy, public testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentOutcome, EveryOutcomeServesAdsPersonalisedOnlyWithConsent) {
    const ConsentCase& k = GetParam();
    // Set ahead of Init because under consent=auto the country decides: "DE" brings up the form
    // and "US" does not.
    Application::SetLocaleOverride("en", k.country);
    Install(k.options);
    Ads()->Init();
    Seconds(1);
    if (k.answer >= 0) {
        ASSERT_TRUE(consent->isFormShowing());
        ASSERT_TRUE(sim->canvas() && sim->canvas()->isConsentShown());
        // Answers through the canvas, the way the drawn form does, so the whole path from the form
        // to the ad requests is covered.
        sim->canvas()->onConsent(k.answer == 1);
    } else {
        EXPECT_FALSE(consent->isFormShowing());
    }
    Seconds(2);
    EXPECT_TRUE(sim->isStarted());
    EXPECT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
    EXPECT_EQ(sim->requestConsent(), k.requests);
    // requestConsent() is only the current setting; the counters show what the loads really asked
    // for.
    EXPECT_GT(sim->requestsWith(k.requests), 0u);
    // For NOT_REQUIRED this picks PERSONALISED, so that case checks that no personalised request
    // was made.
    const ADS_CONSENT other = k.requests == ADS_CONSENT::PERSONALISED
                                  ? ADS_CONSENT::NON_PERSONALISED
                                  : ADS_CONSENT::PERSONALISED;
    EXPECT_EQ(sim->requestsWith(other), 0u) << "no request asked for more than allowed";
    EXPECT_FALSE(AdConsent::IsDeciding());
    // Whatever happened, requests complete.
    int opened = 0, closed = 0;
    Ads()->ShowInterstitial(
        kInter, [&] { ++opened; }, [&] { ++closed; });
    Seconds(0.5f);
    // Only the open is checked: the interstitial stays up until a close press, and none is made
    // here.
    EXPECT_EQ(opened, 1);
}

// The option outranks the country: "US" gives NOT_REQUIRED under consent=auto but PERSONALISED
// under consent=obtained. Both error cases use "DE", where a form would otherwise appear, and
// expect none.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentOutcome,
    testing::Values(
        ConsentCase{"not_required", "consent=notrequired", "DE", -1, ADS_CONSENT::NOT_REQUIRED},
        ConsentCase{"outside_the_region", "consent=auto", "US", -1, ADS_CONSENT::NOT_REQUIRED},
        ConsentCase{"region_agrees", "consent=auto", "DE", 1, ADS_CONSENT::PERSONALISED},
        ConsentCase{"region_declines", "consent=auto", "FR", 0, ADS_CONSENT::NON_PERSONALISED},
        ConsentCase{"obtained", "consent=obtained", "US", -1, ADS_CONSENT::PERSONALISED},
        ConsentCase{"denied", "consent=denied", "US", -1, ADS_CONSENT::NON_PERSONALISED},
        ConsentCase{"update_error", "consent=error", "DE", -1, ADS_CONSENT::NON_PERSONALISED},
        ConsentCase{"form_error", "consent=formerror", "DE", -1, ADS_CONSENT::NON_PERSONALISED}),
    [](const auto& param) { return std::string(param.param.name); });

// A refusal costs no reward: the rewarded ad plays and pays; a change to personalised in the
// game reaches the next request.
TEST_F(AdPolicy, AfterARefusalRewardsPayAndALaterYesPersonalisesTheNextRequests) {
    Application::SetLocaleOverride("en", "FR");
    // A countdown of 1 s ends within each 1.5 s wait below, so the close press comes after the
    // reward.
    Install("consent=auto,countdown=1");
    Ads()->Init();
    Seconds(1);
    ASSERT_TRUE(consent->isFormShowing());
    sim->canvas()->onConsent(false);
    Seconds(2);
    ASSERT_EQ(Ads()->GetRewardState(kReward), RS::LOAD_SUCCESS);
    int rewarded = 0;
    Ads()->ShowReward(kReward, nullptr, nullptr, [&] { ++rewarded; });
    Seconds(1.5f);
    sim->PressClose();
    Seconds(0.5f);
    EXPECT_EQ(rewarded, 1);
    EXPECT_TRUE(AdConsent::IsChoiceOffered());
    EXPECT_FALSE(AdConsent::IsPersonalised());
    AdConsent::SetPersonalised(true);
    // The change reaches the network at once, without a step or a new start.
    EXPECT_EQ(sim->requestConsent(), ADS_CONSENT::PERSONALISED);
    // The next rewarded ad is asked for personalised once this one closes.
    Ads()->ShowReward(kReward, nullptr, nullptr, [&] { ++rewarded; });
    Seconds(1.5f);
    sim->PressClose();
    Seconds(0.5f);
    EXPECT_EQ(rewarded, 2);
    EXPECT_GT(sim->requestsWith(ADS_CONSENT::PERSONALISED), 0u) << "the next load";
    EXPECT_EQ(PlayerPrefs::GetInt(SimulatedConsent::kAnswerKey), 1) << "kept for the next start";
}

// A form that could not load asks again at the next start.
TEST_F(AdPolicy, AFormThatFailedAsksAgainAtTheNextStart) {
    Application::SetLocaleOverride("en", "DE");
    Install("consent=formerror");
    Ads()->Init();
    Seconds(2);
    EXPECT_EQ(sim->requestConsent(), ADS_CONSENT::NON_PERSONALISED);
    // Plays the part of a restart; the second Install then offers a working form to a player who
    // has not answered yet.
    AdManager::ResetForTests();
    Install("consent=auto");
    Ads()->Init();
    Seconds(1);
    EXPECT_TRUE(consent->isFormShowing());
}

TEST(AdsSettingFile, TheShippedSettingsLogNoDiagnostics) {
    const AdsSetting s = AdsSetting::Load();
    EXPECT_FALSE(s.IsEnableLog);
    EXPECT_FALSE(s.IsTestAds);
    AdsSetting::ForceLog(true);
    EXPECT_TRUE(AdsSetting::Load().IsEnableLog) << "as orrivale-dev --dev asks";
    // The forced value lasts beyond this object and reaches later Load calls, so it has to be
    // switched back for the other tests.
    AdsSetting::ForceLog(false);
}

TEST_F(AdPolicy, ConsentAnswerIsRememberedForTheNextRun) {
    Application::SetLocaleOverride("en", "DE");
    Install("consent=auto");
    Ads()->Init();
    Seconds(1);
    ASSERT_TRUE(consent->isFormShowing());
    sim->canvas()->onConsent(true);
    Seconds(2);
    EXPECT_TRUE(sim->isStarted());
    // Only the manager is reset; the stored answer stays, which is what the second run has to
    // find.
    AdManager::ResetForTests();
    Install("consent=auto");
    Ads()->Init();
    Seconds(1);
    // The country is still "DE" and the option still auto, so only the remembered answer can keep
    // the form away.
    EXPECT_FALSE(consent->isFormShowing());
    Seconds(1);
    EXPECT_TRUE(sim->isStarted());
}

TEST(SimulatedAdOptions, ParsesEveryKeyAndRejectsBadValues) {
    SimulatedAdConfig c;
    // The quiet flag is global and a plain TEST has no fixture to restore it, so the last line of
    // the body does.
    Debug::SetQuiet(true);
    // The blank before "latency" is part of the test: spaces around a key are accepted.
    EXPECT_TRUE(
        c.Apply("fill=0.5, latency=2,fail=0.1,showfail=0.2,expiry=30,countdown=7,"
                "skip=1,start=never,consent=denied,seed=9"));
    EXPECT_FLOAT_EQ(c.fill, 0.5f);
    EXPECT_FLOAT_EQ(c.latency, 2);
    EXPECT_FLOAT_EQ(c.fail, 0.1f);
    EXPECT_FLOAT_EQ(c.showFail, 0.2f);
    EXPECT_FLOAT_EQ(c.expiry, 30);
    EXPECT_FLOAT_EQ(c.countdown, 7);
    EXPECT_TRUE(c.neverStart);
    EXPECT_EQ(c.consent, SimulatedAdConfig::CONSENT::DENIED);
    EXPECT_EQ(c.seed, 9u);
    for (const char* bad : {"fill=2", "latency=-1", "fill=abc", "nosuch=1", "consent=maybe",
                            "countdown=100", "seed=-3"}) {
        // A new config for each bad text, so a value such as fill=2 that slipped through would
        // differ from the default fill.
        SimulatedAdConfig d;
        EXPECT_FALSE(d.Apply(bad)) << bad;
        EXPECT_FLOAT_EQ(d.fill, SimulatedAdConfig{}.fill) << bad;
    }
    Debug::SetQuiet(false);
}

TEST(AdsSettingFile, ReadsIdsAndSwitchesAndSurvivesBrokenText) {
    Debug::SetQuiet(true);
    // nativeID holds a string where the other entry holds a list; it must come out empty without
    // spoiling the fields around it.
    AdsSetting s = AdsSetting::FromJsonText(
        R"({"IsEnableLog": true, "IsTestAds": true, "rewardID": [{"ios_ID": "i", "aos_ID": "a"},
            {"ios_ID": "i2", "aos_ID": "a2"}], "nativeID": "oops"})");
    EXPECT_TRUE(s.IsEnableLog);
    EXPECT_TRUE(s.IsTestAds);
    ASSERT_EQ(s.rewardID.size(), 2u);
    EXPECT_EQ(s.rewardID[1].ios_ID, "i2");
    EXPECT_TRUE(s.nativeID.empty());
    // Text that does not parse at all answers the defaults: switches off and lists empty.
    AdsSetting broken = AdsSetting::FromJsonText("{not json");
    EXPECT_FALSE(broken.IsEnableLog);
    EXPECT_TRUE(broken.bannerID.empty());
    Debug::SetQuiet(false);
}

}  // namespace
