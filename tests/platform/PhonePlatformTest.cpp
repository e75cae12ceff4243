// A platform that brings none of its services (the phone stub): every service answers "not
// available" in its own terms and the game goes on.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdNetworkNone.h"
#include "ads/AdPlatform.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "platform/Platform.h"
#include "services/AnalyticsPlatform.h"
#include "services/FramePump.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"
#include "services/ShareClass.h"
#include "services/ShareManager.h"
#include "tests/HeadlessAppFixture.h"
#include "ui/TranslateManager.h"

namespace {

// Installs a platform from an empty set of services, then asks the managers for their work and
// checks what they answer. The managers are shared by the whole process, so they are reset both
// before and after a test. Results come back through return values, callbacks or log lines;
// callbacks are recorded in optionals, where one that did not run differs from one that answered
// false. Work that needs frames is driven by hand.
class PhonePlatformTest : public HeadlessAppFixture {
  protected:
    void SetUp() override {
        HeadlessAppFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked
        // before going on.
        if (HasFatalFailure()) return;
        ResetServices();
        ASSERT_EQ(Platform::Install({}), "");
    }
    void TearDown() override {
        ResetServices();
        HeadlessAppFixture::TearDown();
    }
    static void ResetServices() {
        AdManager::ResetForTests();
        GameServiceManager::ResetForTests();
        NativeManager::ResetForTests();
        ShareManager::ResetForTests();
        AnalyticsPlatform::ResetForTests();
        TranslateManager::ResetForTests();
        Application::SetLocaleOverride("", "");
    }
    void Seconds(float s) {
        // Sixty frames to a second: Seconds(2) runs 120 frames. The cast cuts fractions, so 0.01
        // gives 0.6 and runs none.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) app->RunFrameLogic(1.0f / 60);
    }
};

TEST_F(PhonePlatformTest, InstallNamesEveryMissingService) {
    Debug::Capture log;
    // Installed a second time, because the call in SetUp logged its lines before this capture
    // existed.
    ASSERT_EQ(Platform::Install({}), "");
    for (const char* what : {"the ad network and consent library", "the game service",
                             "the device bridge", "the share sheet", "analytics"})
        EXPECT_TRUE(log.Contains(std::string("Phone: ") + what + " not available")) << what;
}

TEST_F(PhonePlatformTest, TheAdNetworkNeverStartsAndNoUnitLoads) {
    TranslateManager::Instance().Init();
    Debug::Capture log;
    AdManager::Instance()->Init();
    Seconds(2);
    // A cast of the address gives null for any other network, where a cast of the reference would
    // throw.
    EXPECT_NE(dynamic_cast<AdNetworkNone*>(&AdPlatform::Network()), nullptr);
    EXPECT_TRUE(log.Contains("ConsentInfoUpdate Error : not available"));
    EXPECT_EQ(AdManager::Instance()->GetBannerState(AdEnums::BANNER_TYPE::NORMAL),
              AdEnums::BANNER_STATE::NONE);
    EXPECT_EQ(AdManager::Instance()->GetRewardState(AdEnums::REWARD_AD_TYPE::NORMAL),
              AdEnums::REWARD_AD_STATE::NONE);
}

TEST_F(PhonePlatformTest, TheGameServiceFailsEveryRequestAndStillAnswers) {
    GameServiceManager& gs = GameServiceManager::Instance();
    gs.Init();
    EXPECT_EQ(gs.gameService, nullptr);
    std::optional<bool> login, saved, loaded;
    bool saveFileDone = false;
    gs.Login([&](bool ok) { login = ok; }, [&] { saveFileDone = true; });
    gs.SaveData({1, 2, 3}, [&](bool ok) { saved = ok; });
    gs.LoadData([&](bool ok, std::optional<std::vector<uint8_t>>) { loaded = ok; });
    gs.ReportLeaderboard(1200, "rank");
    // An empty optional is not equal to false, so this asks that the callback ran and answered
    // false. No frame runs in between, so the answer has to come inside the call.
    EXPECT_EQ(login, false);
    EXPECT_TRUE(saveFileDone);
    EXPECT_EQ(saved, false);
    EXPECT_EQ(loaded, false);
    EXPECT_FALSE(gs.IsLogin());
}

TEST_F(PhonePlatformTest, TheDeviceBridgeKnowsNoNetworkLanguageOrCountry) {
    NativeManager::Init();
    EXPECT_EQ(NativeManager::native(), nullptr);
    EXPECT_FALSE(NativeManager::GetIsEnableNetwork());
    EXPECT_EQ(NativeManager::GetLanguageCode(), "");
    EXPECT_EQ(NativeManager::GetCountryCode(), "");
    EXPECT_EQ(NativeManager::AddEventChangeNetwork([](bool) {}), 0u);
}

TEST_F(PhonePlatformTest, SharesAreOnlyLogged) {
    Debug::Capture log;
    ShareManager::Instance().ShareText("Title", "I scored 1200");
    EXPECT_NE(dynamic_cast<ShareClass*>(ShareManager::Instance().shareClass.get()), nullptr);
    EXPECT_TRUE(log.Contains("I scored 1200"));
}

TEST_F(PhonePlatformTest, TheAnalyticsCheckFailsAndNothingIsCollected) {
    std::optional<int32_t> status;
    AnalyticsPlatform::CheckDependenciesAsync([&](int32_t s) { status = s; });
    // Runs work waiting for a frame, where the answer may be. If none came, status stays empty and
    // the comparison fails.
    FramePump::RunAll();
    EXPECT_EQ(status, AnalyticsPlatform::UnavailableOther);
    // Collection is switched on first, so the event left pending below cannot be put down to
    // collection being off.
    AnalyticsPlatform::SetAnalyticsCollectionEnabled(true);
    AnalyticsPlatform::LogEvent("GameAnalytics", "probe");
    EXPECT_EQ(AnalyticsPlatform::pendingCount(), 1u) << "kept, as nothing can record it";
}

}  // namespace
