// Analytics start-up: the asynchronous check, consent, the events file and its faults.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <functional>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "platform/desktop/AnalyticsFile.h"
#include "platform/desktop/DesktopServices.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsPlatform.h"
#include "services/EngineAnalyticsManager.h"
#include "services/FramePump.h"
#include "services/GameAnalyticsManager.h"
#include "services/NativeManager.h"
#include "services/PrivacyChoices.h"
#include "services/ServicesStartup.h"

namespace {

// Gives each test an empty events directory, preferences in memory and a fixed country. The
// services are process-wide, so they are reset both before and after a test; otherwise pending
// events or a consent would leak into the next one.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        PlayerPrefs::OpenInMemory();
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("orrivale-analytics-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        AnalyticsPlatform::ResetForTests();
        AnalyticsPlatform::Install(std::make_unique<AnalyticsFile>(dir.string()));
        AnalyticsManager::ResetForTests();
        DesktopServices::InstallNative();  // the country decides the consent asked for
        Application::SetLocaleOverride("en", "US");
        // A locale that names no country, as LANG=C.UTF-8 does: --country "" then finds none.
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // getenv returned. Variables that were not set are not saved, so they stay unset
            // afterwards.
            if (const char* old = std::getenv(v)) savedEnv.emplace_back(v, old);
            ::unsetenv(v);
        }
        ::setenv("LC_ALL", "C.UTF-8", 1);
    }
    void TearDown() override {
        AnalyticsManager::ResetForTests();
        AnalyticsPlatform::ResetForTests();
        Application::SetLocaleOverride("", "");
        NativeManager::ResetForTests();
        std::filesystem::remove_all(dir);
        PlayerPrefs::Close();
        Debug::SetQuiet(false);
        ::unsetenv("LC_ALL");
        // Runs after LC_ALL is removed, so an LC_ALL that existed before the test gets its old
        // value back.
        for (auto& [k, v] : savedEnv) ::setenv(k.c_str(), v.c_str(), 1);
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        // The object is made just to learn the path. A file that does not exist reads as no lines,
        // so an empty result means that nothing was recorded, whether or not the file is there.
        std::ifstream f(AnalyticsFile(dir.string()).FilePath());
        for (std::string l; std::getline(f, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir;
    std::vector<std::pair<std::string, std::string>> savedEnv;
};

TEST_F(AnalyticsTest, TheCheckAnswersOnALaterFrameAndSwitchesCollectionOn) {
    ServicesStartup::InitFirebase();
    EXPECT_FALSE(AnalyticsPlatform::collectionEnabled()) << "not inside the call";
    // Runs the work queued for a later frame; until then the result of the check has not been
    // applied.
    FramePump::RunAll();
    EXPECT_TRUE(AnalyticsPlatform::collectionEnabled());
}

TEST_F(AnalyticsTest, AFailedCheckLogsItsStatusAndLeavesCollectionOff) {
    // The status set here is the number expected at the end of the log message.
    AnalyticsPlatform::SetStatusForTests(3);
    Debug::Capture log;
    ServicesStartup::InitFirebase();
    FramePump::RunAll();
    EXPECT_FALSE(AnalyticsPlatform::collectionEnabled());
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: 3"));
}

TEST_F(AnalyticsTest, AnEventsFileThatCannotBeOpenedFailsTheCheck) {
    auto missing = std::make_unique<AnalyticsFile>((dir / "missing" / "deeper").string());
    // The path is read before the move, which leaves the pointer null.
    const std::string path = missing->FilePath();
    AnalyticsPlatform::Install(std::move(missing));
    Debug::Capture log;
    ServicesStartup::InitFirebase();
    FramePump::RunAll();
    EXPECT_FALSE(AnalyticsPlatform::collectionEnabled());
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: 1"));
    ServicesStartup::InitAnalytics();  // still starts, writes nowhere, no crash
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AnalyticsTest, BackEndsStartInOrderAndTheSessionIsRecordedWithoutThePlayer) {
    // Switches collection on directly, without the start-up check, so the events in this test
    // don't wait for a frame.
    AnalyticsPlatform::SetAnalyticsCollectionEnabled(true);
    PlayerPrefs::SetString("ORRIVALE_PLAYER_NAME", "Secret Name");
    AnalyticsManager::Instance().Init();
    auto& list = AnalyticsManager::Instance().m_listAnalytics;
    ASSERT_EQ(list.size(), 2u);
    // dynamic_cast gives null for another type, so this pins the order of the back ends and not
    // just their number.
    EXPECT_TRUE(dynamic_cast<EngineAnalyticsManager*>(list[0].get()));
    EXPECT_TRUE(dynamic_cast<GameAnalyticsManager*>(list[1].get()));
    // Quitting is what writes session_end; without it the file would hold one line.
    Application::onQuit().Invoke();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"session_start\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"session_end\""), std::string::npos);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("Secret"), std::string::npos);
        EXPECT_EQ(l.find(dir.string()), std::string::npos) << "no paths (they hold user names)";
    }
}

TEST_F(AnalyticsTest, EuropeanPlayersAreRecordedOnlyAfterConsent) {
    Application::SetLocaleOverride("fr", "FR");
    AnalyticsPlatform::SetAnalyticsCollectionEnabled(true);
    AnalyticsManager::Instance().Init();
    EXPECT_TRUE(Lines().empty());
    // The one waiting event is the session start from Init, held back because consent is missing
    // although collection is on.
    EXPECT_EQ(AnalyticsPlatform::pendingCount(), 1u);
    PlayerPrefs::SetInt("ORRIVALE_ACCEPT_EU_CLAUSE", 1);
    AnalyticsPlatform::LogEvent("GameAnalytics", "probe");
    // Two lines: the session start that waited and the probe logged after consent. Nothing held
    // back was lost.
    EXPECT_EQ(Lines().size(), 2u);
}

// Statistics are an optional item of the Korean terms: agreeing to the terms is not enough.
TEST_F(AnalyticsTest, KoreanPlayersAreRecordedOnlyAfterTheTermsAndTheStatisticsItem) {
    Application::SetLocaleOverride("ko", "KR");
    EXPECT_FALSE(AnalyticsPlatform::ConsentGiven());
    PlayerPrefs::SetInt("ORRIVALE_IS_SHOW_TERM_KR", 1);
    EXPECT_FALSE(AnalyticsPlatform::ConsentGiven());
    // The second argument is the statistics item. The same call with false in that place serves as
    // the refusal in the Korean case below.
    PrivacyChoices::AgreeKR(false, true);
    EXPECT_TRUE(AnalyticsPlatform::ConsentGiven());
}

// For each kind of country: nothing reaches the file before the consent that applies; a yes
// writes what waited, a no drops it.
struct ConsentCase {
    const char* name;
    const char* language;
    const char* country;  // "" : the device names none
    // The player's two answers as calls. They are empty for a country that records at once, so the
    // test must return before it reaches them.
    std::function<void()> no, yes;
    bool recordedAtOnce;
};

class AnalyticsConsent : public AnalyticsTest, public testing::WithParamInterface<ConsentCase> {};

TEST_P(AnalyticsConsent, NothingIsWrittenBeforeTheConsentThatApplies) {
    const ConsentCase& c = GetParam();
    Application::SetLocaleOverride(c.language, c.country);
    AnalyticsPlatform::SetAnalyticsCollectionEnabled(true);
    AnalyticsManager::Instance().Init();
    if (c.recordedAtOnce) {
        EXPECT_EQ(Lines().size(), 1u);
        return;
    }
    EXPECT_TRUE(Lines().empty()) << "while the consent screen waits";
    c.no();
    // Logged after the refusal to show that later events are dropped as well, not only the session
    // start that was waiting.
    AnalyticsPlatform::LogEvent("GameAnalytics", "after_no");
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(AnalyticsPlatform::pendingCount(), 0u) << "a refusal keeps nothing";
    c.yes();
    AnalyticsPlatform::LogEvent("GameAnalytics", "after_yes");
    auto lines = Lines();
    // One line, not three: a later yes starts recording from then on and does not bring back the
    // session start or after_no.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("after_yes"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Countries, AnalyticsConsent,
    testing::Values(ConsentCase{"usa", "en", "US", {}, {}, true},
                    ConsentCase{"france", "fr", "FR",
                                [] { PrivacyChoices::AnswerEU(false, false); },
                                [] { PrivacyChoices::SetAnalytics(true); }, false},
                    ConsentCase{"korea", "ko", "KR", [] { PrivacyChoices::AgreeKR(false, false); },
                                [] { PrivacyChoices::SetAnalytics(true); }, false},
                    // No country: the decision (here the European consent) holds for analytics too.
                    ConsentCase{"no_country", "en", "",
                                [] { PrivacyChoices::AnswerEU(false, false); },
                                [] { PrivacyChoices::AnswerEU(false, true); }, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnalyticsTest, EventsWaitingForCollectionAreBounded) {
    // Collection is never switched on here, so the events pile up. Ten more than the limit are
    // sent and the count has to stop at the limit.
    for (size_t i = 0; i < AnalyticsPlatform::kMaxPending + 10; ++i)
        AnalyticsPlatform::LogEvent("GameAnalytics", "e");
    EXPECT_EQ(AnalyticsPlatform::pendingCount(), AnalyticsPlatform::kMaxPending);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
