// Analytics start-up: the asynchronous check, consent, the events file and its faults.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "services/ServicesStartup.h"

namespace {

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        PlayerPrefs::OpenInMemory();
        dir = std::filesystem::temp_directory_path() /
              ("orrivale-analytics-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        AnalyticsPlatform::ResetForTests();
        AnalyticsPlatform::Install(std::make_unique<AnalyticsFile>(dir.string()));
        AnalyticsManager::ResetForTests();
        DesktopServices::InstallNative();  // the country decides the consent asked for
        Application::SetLocaleOverride("en", "US");
    }
    void TearDown() override {
        AnalyticsManager::ResetForTests();
        AnalyticsPlatform::ResetForTests();
        Application::SetLocaleOverride("", "");
        NativeManager::ResetForTests();
        std::filesystem::remove_all(dir);
        PlayerPrefs::Close();
        Debug::SetQuiet(false);
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        std::ifstream f(AnalyticsFile(dir.string()).FilePath());
        for (std::string l; std::getline(f, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(AnalyticsTest, TheCheckAnswersOnALaterFrameAndSwitchesCollectionOn) {
    ServicesStartup::InitFirebase();
    EXPECT_FALSE(AnalyticsPlatform::collectionEnabled()) << "not inside the call";
    FramePump::RunAll();
    EXPECT_TRUE(AnalyticsPlatform::collectionEnabled());
}

TEST_F(AnalyticsTest, AFailedCheckLogsItsStatusAndLeavesCollectionOff) {
    AnalyticsPlatform::SetStatusForTests(3);
    Debug::Capture log;
    ServicesStartup::InitFirebase();
    FramePump::RunAll();
    EXPECT_FALSE(AnalyticsPlatform::collectionEnabled());
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: 3"));
}

TEST_F(AnalyticsTest, AnEventsFileThatCannotBeOpenedFailsTheCheck) {
    auto missing = std::make_unique<AnalyticsFile>((dir / "missing" / "deeper").string());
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
    AnalyticsPlatform::SetAnalyticsCollectionEnabled(true);
    PlayerPrefs::SetString("ORRIVALE_PLAYER_NAME", "Secret Name");
    AnalyticsManager::Instance().Init();
    auto& list = AnalyticsManager::Instance().m_listAnalytics;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(dynamic_cast<EngineAnalyticsManager*>(list[0].get()));
    EXPECT_TRUE(dynamic_cast<GameAnalyticsManager*>(list[1].get()));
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
    EXPECT_EQ(AnalyticsPlatform::pendingCount(), 1u);
    PlayerPrefs::SetInt("ORRIVALE_ACCEPT_EU_CLAUSE", 1);
    AnalyticsPlatform::LogEvent("GameAnalytics", "probe");
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(AnalyticsTest, KoreanPlayersAreRecordedOnlyAfterTheTerms) {
    Application::SetLocaleOverride("ko", "KR");
    EXPECT_FALSE(AnalyticsPlatform::ConsentGiven());
    PlayerPrefs::SetInt("ORRIVALE_IS_SHOW_TERM_KR", 1);
    EXPECT_TRUE(AnalyticsPlatform::ConsentGiven());
}

TEST_F(AnalyticsTest, EventsWaitingForCollectionAreBounded) {
    for (size_t i = 0; i < AnalyticsPlatform::kMaxPending + 10; ++i)
        AnalyticsPlatform::LogEvent("GameAnalytics", "e");
    EXPECT_EQ(AnalyticsPlatform::pendingCount(), AnalyticsPlatform::kMaxPending);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
