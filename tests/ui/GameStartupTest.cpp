// The language the game starts in, from the device's locale (here the --lang/--country
// override, which takes the same path).
#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "platform/desktop/DesktopServices.h"
#include "ui/GameStartup.h"
#include "ui/TranslateManager.h"

namespace {

struct LocaleCase {
    const char* language;
    const char* country;
    const char* code;
    TranslateManager::LANGUAGE_TYPE picked;
};

class DeviceLanguageTest : public ::testing::TestWithParam<LocaleCase> {
  protected:
    void SetUp() override { DesktopServices::InstallNative(); }
    void TearDown() override { Application::SetLocaleOverride("", ""); }
};

TEST_P(DeviceLanguageTest, PicksTheTableColumnOfTheDeviceLanguage) {
    const LocaleCase& c = GetParam();
    Application::SetLocaleOverride(c.language, c.country);
    std::string code = GameStartup::DeviceLanguage();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(TranslateManager::LanguageFromDeviceCode(code), c.picked);
}

using L = TranslateManager::LANGUAGE_TYPE;
INSTANTIATE_TEST_SUITE_P(
    Locales, DeviceLanguageTest,
    ::testing::Values(LocaleCase{"de", "DE", "DE", L::DE}, LocaleCase{"ko", "", "KO", L::KO},
                      // Chinese and Vietnamese have their own columns.
                      LocaleCase{"zh", "CN", "SC", L::SC}, LocaleCase{"zh", "", "SC", L::SC},
                      LocaleCase{"zh", "tw", "TC", L::TC}, LocaleCase{"zh", "HK", "TC", L::TC},
                      LocaleCase{"zh", "MO", "TC", L::TC}, LocaleCase{"vi", "VN", "VN", L::VN},
                      // The column names themselves still work.
                      LocaleCase{"TC", "", "TC", L::TC}, LocaleCase{"xx", "", "XX", L::EN}));

}  // namespace
