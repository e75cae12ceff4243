// The accessibility choices survive a restart through the store, and a stored value from
// elsewhere (an edited store, an older build) becomes the nearest offered one.
#include <gtest/gtest.h>

#include "engine/AccessibilityOptions.h"
#include "engine/PlayerPrefs.h"

namespace {

// Checks that accessibility choices pass through PlayerPrefs and come back through Load. The
// options are static state shared by the tests, so each test resets them on both sides and runs on
// an in-memory store.
class Accessibility : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        AccessibilityOptions::ResetForTests();
    }
    void TearDown() override {
        AccessibilityOptions::ResetForTests();
        PlayerPrefs::Close();
    }
};

TEST_F(Accessibility, ChoicesAreKeptAcrossALoad) {
    AccessibilityOptions::SetReducedMotion(true);
    AccessibilityOptions::SetTextScalePercent(125);
    AccessibilityOptions::SetColourMarks(true);
    AccessibilityOptions::SetHighContrast(true);
    // Clears the live values but not the stored ones, so what the checks after Load see must have
    // come from the store.
    AccessibilityOptions::ResetForTests();
    EXPECT_FALSE(AccessibilityOptions::reducedMotion());
    AccessibilityOptions::Load();
    EXPECT_TRUE(AccessibilityOptions::reducedMotion());
    EXPECT_FLOAT_EQ(AccessibilityOptions::textScale(), 1.25f);
    EXPECT_TRUE(AccessibilityOptions::colourMarks());
    EXPECT_TRUE(AccessibilityOptions::highContrast());
    // Reduced motion cuts a 0.4 s movement to nothing, while a fade may remain, up to kShortFade.
    EXPECT_FLOAT_EQ(AccessibilityOptions::MotionTime(0.4f), 0.0f);
    EXPECT_LE(AccessibilityOptions::FadeTime(0.5f), AccessibilityOptions::kShortFade);
}

TEST_F(Accessibility, AStoredTextSizeBecomesTheNearestOffered) {
    // 112 is 12 from 100 but 13 from 125, so it goes down; 137 likewise gives 125. Values outside
    // the range, -5 and 999, land on its ends.
    const std::pair<int, int> cases[] = {{100, 100}, {125, 125}, {150, 150}, {999, 150},
                                         {-5, 100},  {112, 100}, {137, 125}, {0, 100}};
    for (auto [stored, expected] : cases) {
        // Writing the key directly bypasses the setter, leaving the rounding to Load.
        PlayerPrefs::SetInt(AccessibilityOptions::kKeyTextScale, stored);
        AccessibilityOptions::Load();
        EXPECT_EQ(AccessibilityOptions::textScalePercent(), expected) << stored;
    }
    // A switch stored as anything but 1 is off.
    PlayerPrefs::SetInt(AccessibilityOptions::kKeyReducedMotion, 7);
    AccessibilityOptions::Load();
    EXPECT_FALSE(AccessibilityOptions::reducedMotion());
}

}  // namespace
