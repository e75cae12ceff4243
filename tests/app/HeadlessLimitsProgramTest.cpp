// Headless runs the options accept but the machine cannot honour end with a message and a
// failure code, never a crash or a false success.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// One run of the program: extra arguments, the exit code expected, and a piece of text its error
// output must contain. The name also labels the test and its scratch directory.
struct LimitCase {
    const char* name;
    const char* args;
    int code;
    const char* says;
};

class HeadlessLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(HeadlessLimits, EndWithAMessage) {
    // The test starts a separately built program, so it is skipped where that program is absent.
    if (!fs::exists(ProgramRun::Path("orrivale-dev"))) GTEST_SKIP() << "orrivale-dev not built";
    const LimitCase& c = GetParam();
    const fs::path dir = ProgramRun::Scratch(std::string("limits-") + c.name);
    std::string err;
    const int code = ProgramRun::Run(
        "orrivale-dev", std::string("--headless --data-dir ") + dir.string() + " " + c.args, err,
        60);
    EXPECT_EQ(code, c.code) << c.name << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
    // A failed run must not also claim that it wrote a picture.
    EXPECT_EQ(err.find("Screenshot written"), std::string::npos) << c.name;
    fs::remove_all(dir);
}

// The sizes fail in different ways: 3000 x 4000 has both sides under 4096 yet 12,000,000 pixels,
// while 540 x 16384 is narrow but very tall. Writes to /dev/full fail as on a disk with no space
// left.
INSTANTIATE_TEST_SUITE_P(
    Runs, HeadlessLimits,
    testing::Values(LimitCase{"tall_and_wide", "--frames 30 --width 3000 --height 4000", 1,
                              "larger than the software renderer"},
                    LimitCase{"square_4096", "--frames 30 --width 4096 --height 4096", 1,
                              "larger than the software renderer"},
                    LimitCase{"very_tall", "--frames 30 --width 540 --height 16384", 1,
                              "larger than the software renderer"},
                    LimitCase{"screenshot_on_a_full_device", "--frames 5 --screenshot /dev/full", 1,
                              "Screenshot: cannot write /dev/full"}),
    [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

// The counterpart of the refused sizes: 2048 x 4096, or 8,388,608 pixels, must still run, so a
// limit set too low is noticed too.
TEST(HeadlessLimits, TheLargestOutputThatFitsStillDraws) {
    if (!fs::exists(ProgramRun::Path("orrivale-dev"))) GTEST_SKIP() << "orrivale-dev not built";
    const fs::path dir = ProgramRun::Scratch("limits-fits");
    std::string err;
    const int code =
        ProgramRun::Run("orrivale-dev",
                        "--headless --frames 30 --width 2048 --height 4096 "
                        "--data-dir " +
                            dir.string() + " --screenshot " + (dir / "big.png").string(),
                        err, 60);
    EXPECT_EQ(code, 0) << err;
    // The exit code alone would not show that a picture was produced, so the file must also hold
    // data.
    EXPECT_GT(fs::file_size(dir / "big.png"), 0u);
    fs::remove_all(dir);
}

}  // namespace
