// The players' program carries no developer hooks: it refuses their options as unknown and
// holds none of their code; orrivale-dev, built from the same entry point, has both.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// The developer classes whose code must stay out of the players' program.
constexpr const char* kDevCode[] = {
    "DevScenario::", "DevServices::", "AdDemo::", "TestTime::", "InputScript::"};

// The demangled symbol names of the program that mention a developer class.
std::string DevSymbols(const fs::path& program) {
    std::string cmd = "nm -C '" + program.string() + "' 2>/dev/null";
    std::string found;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return "nm did not start";
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        for (const char* name : kDevCode)
            if (std::string(line).find(name) != std::string::npos) found += line;
    }
    ::pclose(p);
    return found;
}

TEST(ReleaseProgram, DeveloperOptionsAreUnknown) {
    if (!fs::exists(ProgramRun::Path("orrivale"))) GTEST_SKIP() << "orrivale not built";
    fs::path dir = ProgramRun::Scratch("release");
    const std::string file = (dir / "any.json").string();
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{}\n", f);
    std::fclose(f);
    const std::string options[] = {
        "--scenario " + file,
        "--drag 1,1",
        "--drag-frame 5",
        "--drag-moves 5",
        "--drop",
        "--input " + file,
        "--log-sound",
        "--dev",
        "--service-screen signin",
        "--service-name Ann",
        "--leaderboard-samples 3",
        "--ad-demo pause",
    };
    const std::string data = " --data-dir " + (dir / "data").string();
    const std::string devHelp = ProgramRun::Output("orrivale-dev", "--help");
    for (const std::string& option : options) {
        std::string err;
        int code = ProgramRun::Run("orrivale", "--headless --frames 1" + data + " " + option, err);
        EXPECT_NE(code, 0) << option;
        EXPECT_LT(code, 128) << option << ": no crash";
        const std::string name = option.substr(0, option.find(' '));
        EXPECT_NE(err.find("not expected"), std::string::npos) << option << ": " << err;
        EXPECT_NE(err.find(name), std::string::npos) << option << ": " << err;
        EXPECT_NE(devHelp.find(name + " "), std::string::npos) << name << " not in orrivale-dev";
    }
    EXPECT_FALSE(fs::exists(dir / "data")) << "refused before the game started";
    const std::string help = ProgramRun::Output("orrivale", "--help");
    EXPECT_NE(help.find("--headless"), std::string::npos) << help;
    EXPECT_EQ(help.find("Developer"), std::string::npos) << help;
    fs::remove_all(dir);
}

TEST(ReleaseProgram, HoldsNoDeveloperCode) {
    if (!fs::exists(ProgramRun::Path("orrivale")) || !fs::exists(ProgramRun::Path("orrivale-dev")))
        GTEST_SKIP() << "orrivale or orrivale-dev not built";
    EXPECT_EQ(DevSymbols(ProgramRun::Path("orrivale")), "");
    // The look for them finds them where they are.
    const std::string dev = DevSymbols(ProgramRun::Path("orrivale-dev"));
    for (const char* name : kDevCode) EXPECT_NE(dev.find(name), std::string::npos) << name;
}

}  // namespace
