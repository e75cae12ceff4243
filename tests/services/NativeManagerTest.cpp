// The device bridge on desktop: overrides, the system locale, the table's language names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "platform/desktop/DesktopNative.h"
#include "platform/desktop/DesktopServices.h"
#include "services/NativeManager.h"

namespace {

// The native bridge, the locale override and the manager's state are shared by the whole process,
// so each test installs the bridge anew and clears the rest afterwards; otherwise one test's
// locale would answer in the next.
class NativeManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { DesktopServices::InstallNative(); }
    void TearDown() override {
        Application::SetLocaleOverride("", "");
        NativeManager::ResetForTests();
    }
};

struct LocaleCase {
    const char* lang;
    const char* country;
    const char* language;
    const char* countryCode;
};

class NativeOverride : public NativeManagerTest,
                       public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(NativeOverride, AnswersUpperCaseInTheTablesTerms) {
    Application::SetLocaleOverride(GetParam().lang, GetParam().country);
    EXPECT_EQ(NativeManager::GetLanguageCode(), GetParam().language);
    EXPECT_EQ(NativeManager::GetCountryCode(), GetParam().countryCode);
}

// Chinese is divided by country: TW, HK and MO give TC, CN and SG give SC. Vietnamese becomes VN,
// the table's own term, not VI.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeOverride,
    ::testing::Values(LocaleCase{"en", "us", "EN", "US"}, LocaleCase{"ko", "KR", "KO", "KR"},
                      LocaleCase{"zh", "tw", "TC", "TW"}, LocaleCase{"zh", "HK", "TC", "HK"},
                      LocaleCase{"zh", "MO", "TC", "MO"}, LocaleCase{"zh", "CN", "SC", "CN"},
                      LocaleCase{"zh", "SG", "SC", "SG"}, LocaleCase{"vi", "VN", "VN", "VN"},
                      LocaleCase{"ar", "EG", "AR", "EG"}));

TEST(DesktopNativeLocale, PosixLocaleNamesSplitIntoLanguageAndCountry) {
    struct Case {
        const char* name;
        const char* language;
        const char* country;
    } cases[] = {{"pt_BR.UTF-8", "pt", "BR"},
                 {"de_DE@euro", "de", "DE"},
                 {"ja", "ja", ""},
                 {"C", "", ""},
                 {"POSIX", "", ""},
                 {"", "", ""},
                 {"C.UTF-8", "", ""}};
    for (const Case& c : cases) {
        std::string l, k;
        DesktopNative::ParsePosixLocale(c.name, l, k);
        EXPECT_EQ(l, c.language) << c.name;
        EXPECT_EQ(k, c.country) << c.name;
    }
}

TEST_F(NativeManagerTest, TheSystemLocaleAnswersWithoutAnOverride) {
    const char* keep = std::getenv("LANG");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string saved = keep ? keep : "";
    ::setenv("LANG", "fr_CA.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    EXPECT_EQ(NativeManager::GetLanguageCode(), "FR");
    EXPECT_EQ(NativeManager::GetCountryCode(), "CA");
    // A variable that was unset before is removed again, as an empty one would not be the same.
    if (keep)
        ::setenv("LANG", saved.c_str(), 1);
    else
        ::unsetenv("LANG");
}

TEST_F(NativeManagerTest, TheNetworkCountsAsUpOnceStarted) {
    // Init changes the state without raising the event, so a listener must read the current value
    // itself.
    EXPECT_FALSE(NativeManager::GetIsEnableNetwork());
    int told = 0;
    auto token = NativeManager::AddEventChangeNetwork([&](bool) { ++told; });
    NativeManager::Init();
    EXPECT_TRUE(NativeManager::GetIsEnableNetwork());
    EXPECT_EQ(told, 0) << "the desktop does not watch the network";
    NativeManager::RemoveEventChangeNetwork(token);
}

}  // namespace
