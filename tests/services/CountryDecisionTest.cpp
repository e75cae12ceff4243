// The country everything reads (start-up, ads, analytics): the device's, else one decision from
// the language, made at the first start and kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsCountry.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "platform/desktop/DesktopServices.h"
#include "services/NativeManager.h"

namespace {

class CountryDecision : public testing::Test {
  protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        PlayerPrefs::OpenInMemory();
        DesktopServices::InstallNative();
        // The system names no country either (LANG=C.UTF-8).
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            if (const char* old = std::getenv(v)) saved.emplace_back(v, old);
            ::unsetenv(v);
        }
        ::setenv("LC_ALL", "C.UTF-8", 1);
    }
    void TearDown() override {
        Application::SetLocaleOverride("", "");
        NativeManager::ResetForTests();
        PlayerPrefs::Close();
        Debug::SetQuiet(false);
        ::unsetenv("LC_ALL");
        for (auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

struct Case {
    const char* language;
    const char* country;
    const char* decided;
};

TEST_F(CountryDecision, WithoutACountryTheLanguageDecidesAndTheStrictestIsTheRest) {
    for (Case c :
         {Case{"ko", "", "KR"}, Case{"fr", "", "EU"}, Case{"de", "", "EU"}, Case{"en", "", "EU"},
          Case{"ja", "", "EU"}, Case{"en", "us", "US"}, Case{"ko", "DE", "DE"}}) {
        PlayerPrefs::DeleteAll();
        Application::SetLocaleOverride(c.language, c.country);
        EXPECT_EQ(AdsCountry::GetCountryCode(), c.decided) << c.language << "/" << c.country;
    }
    EXPECT_TRUE(AdsCountry::IsConsentRegion("EU"));
    EXPECT_TRUE(AdsCountry::IsConsentRegion("CH"));
    EXPECT_TRUE(AdsCountry::IsConsentRegion("NO"));
    EXPECT_FALSE(AdsCountry::IsConsentRegion("KR"));
    EXPECT_FALSE(AdsCountry::IsConsentRegion(""));
}

// Once decided, the same on every call and every start, even when the language changes.
TEST_F(CountryDecision, TheDecisionIsMadeOnceAndKept) {
    Application::SetLocaleOverride("ko", "");
    for (int i = 0; i < 20; ++i) ASSERT_EQ(AdsCountry::GetCountryCode(), "KR") << i;
    Application::SetLocaleOverride("en", "");
    EXPECT_EQ(AdsCountry::GetCountryCode(), "KR");
    EXPECT_EQ(PlayerPrefs::GetString(AdsCountry::kKeyDecided), "KR");
    // A device that names its country again is believed.
    Application::SetLocaleOverride("en", "FR");
    EXPECT_EQ(AdsCountry::GetCountryCode(), "FR");
}

}  // namespace
