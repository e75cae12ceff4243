// The window's icon: read from the shipped content; a missing one is logged and the window
// opens without it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/Debug.h"

namespace {

struct IconCase {
    const char* name;
    const char* icon;
    bool set;
    bool warned;
};
class WindowIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(WindowIcon, TheWindowTakesTheGamesIconOrOpensWithoutIt) {
    Debug::Capture log;
    AppConfig c;
    c.headless = true;
    c.audio = false;
    // A hidden window on SDL's offscreen driver: the plain headless run draws into memory and
    // has no window to give an icon.
    c.renderDriver = "any";
    c.icon = GetParam().icon;
    auto app = std::make_unique<App>(c);
    ASSERT_TRUE(app->ok());
    EXPECT_EQ(app->hasWindowIcon(), GetParam().set);
    EXPECT_EQ(log.Contains("Window icon"), GetParam().warned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowIcon,
    ::testing::Values(IconCase{"Shipped", "Sprites/app_icon.svg", true, false},
                      IconCase{"Missing", "Sprites/no_such_icon.svg", false, true},
                      IconCase{"NotAPicture", "Config/links.json", false, true},
                      IconCase{"None", "", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
