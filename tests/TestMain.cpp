#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

// Every test binary runs without a display or a sound card, with its own data folder.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    std::string home =
        (std::filesystem::temp_directory_path() / ("orrivale-test-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return rc;
}
