// The desktop entry point: options, the data folder, the log, the stored preferences, the app
// shell and the scenes, then the frame loop.
#include <SDL.h>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AdDemo.h"
#include "app/DevScenario.h"
#include "app/DevServices.h"
#include "app/GameScenes.h"
#include "app/TestTime.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/ResourceCheck.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UIImage.h"
#include "platform/Platform.h"
#include "ui/GameStartup.h"
#include "ui/SceneIntro.h"

namespace {

// Frame numbers stop far below the 64-bit limit, so frame arithmetic cannot overflow.
constexpr int64_t kMaxFrame = int64_t(1) << 40;

struct Options {
    bool headless = false;
    int64_t frames = 0;
    std::string screenshot;
    std::string dataDir;
    std::string resDir;
    int width = 540;
    int height = 960;
    std::string lang;
    std::string country;
    int64_t seed = -1;
    std::string scenario;
    std::string drag;
    int64_t dragFrame = 0;
    int64_t dragMoves = 12;
    bool drop = false;
    bool logSound = false;
    bool dev = false;
    std::string serviceScreen;
    std::string serviceName;
    int32_t serviceSamples = 0;
    std::string ads;
    std::string adDemo;
};

// A night sky from deep navy at the top to a softer blue at the horizon, so a start without
// the game's scenes still shows a picture.
std::unique_ptr<Node> BuildBootScene() {
    auto root = std::make_unique<Node>("SceneBoot");
    root->AddChild<Camera>();
    auto* canvas = root->AddChild<Canvas>();
    constexpr int kBands = 32;
    const Color top = Color::FromRGBA8(0x06, 0x0b, 0x24),
                bottom = Color::FromRGBA8(0x23, 0x3a, 0x78);
    for (int i = 0; i < kBands; ++i) {
        auto* band = canvas->AddChild<UIImage>("Sky");
        float t0 = (float)i / kBands, t1 = (float)(i + 1) / kBands;
        band->anchorMin = {0, 1 - t1};
        band->anchorMax = {1, 1 - t0};
        band->sizeDelta = {0, 1};  // a unit of overlap hides seams between bands
        float t = (t0 + t1) * 0.5f;
        band->color = top + (bottom - top) * t;
    }
    return root;
}

void RegisterBootScene() {
    SceneManager::RegisterScene("SceneBoot", BuildBootScene);
}

// The scene the program starts in.
std::string RegisterScenes() {
    RegisterBootScene();
    RegisterGameScenes();
    return SceneManager::HasScene("SceneIntro") ? "SceneIntro" : "SceneBoot";
}

std::string DataFolder(const Options& o) {
    if (!o.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.dataDir, ec);
        return o.dataDir;
    }
    std::string dir = ".";
    if (char* p = SDL_GetPrefPath("Orrivale", "Orrivale")) {
        dir = p;
        SDL_free(p);
        while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    }
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Orrivale: a block puzzle under the night sky"};
    cli.set_version_flag("--version", std::string("orrivale ") + ORRIVALE_VERSION);
    cli.add_flag("--headless", o.headless, "Run without window or sound");
    cli.add_option("--frames", o.frames,
                   "Stop after N frames (0: run until closed; headless frames last 1/60 s; a "
                   "window runs few frames while its screen is still)")
        ->check(CLI::Range(int64_t(0), kMaxFrame));
    cli.add_option("--screenshot", o.screenshot, "Write the last frame to FILE.png");
    cli.add_option("--data-dir", o.dataDir, "Folder for saves and the log");
    cli.add_option("--res-dir", o.resDir,
                   "Content folder (default: found from the program's own place)");
    cli.add_option("--width", o.width, "Window width (output width when headless)")
        ->check(CLI::Range(16, 16384));
    cli.add_option("--height", o.height, "Window height (output height when headless)")
        ->check(CLI::Range(16, 16384));
    cli.add_option("--lang", o.lang, "Language code, overriding the system's");
    cli.add_option("--country", o.country, "Country code, overriding the system's");
    cli.add_option("--seed", o.seed, "Seed of the random generator")->check(CLI::NonNegativeNumber);
    cli.add_option("--scenario", o.scenario,
                   "Developer: lay the board, figures and tray of FILE.json before the first "
                   "frame (board cells as in --drag: its 8 rows are written top row first, so "
                   "the first is y = 7 and the last y = 0; [x, y] entries of boardCoins and "
                   "boardStars count the same way; keys board, boardCoins, boardStars, tray or "
                   "steps[0].tray, score, "
                   "bestScore, coin, combo, putCount, state (PLAY_FIRST, PLAY_SECOND or NEW_GAME), "
                   "isRetryCoin, isRetryAD; the "
                   "orrivale-sim replay form); "
                   "marks the tutorial, the consent screens and today's bonus done in the data "
                   "folder")
        ->check(CLI::ExistingFile);
    cli.add_option(
        "--drag", o.drag,
        "Developer: X,Y[,SLOT] picks up the tray block of SLOT (0-2, default 0) and "
        "holds it where a drop at board cell X,Y would put it (the ghost's place). "
        "Board cells everywhere: x = column 0-7 from the left, y = row 0-7 from the "
        "bottom; the block's own grid cell (0,0) goes to X,Y, as a drop there would put it");
    cli.add_option("--drag-frame", o.dragFrame,
                   "Developer: frame at which --drag presses (default: 24 frames before the "
                   "end of --frames, or frame 360); the move takes 12 frames")
        ->check(CLI::Range(int64_t(1), kMaxFrame));
    cli.add_option("--drag-moves", o.dragMoves,
                   "Developer: frames the --drag move takes (default 12); the frame rate and "
                   "processor time of the move are logged")
        ->check(CLI::Range(int64_t(1), int64_t(100000)));
    cli.add_flag("--drop", o.drop, "Developer: with --drag, let go once over the cell");
    cli.add_flag("--log-sound", o.logSound, "Developer: log every sound effect played");
    cli.add_flag("--dev", o.dev,
                 "Developer: show the star-count overlay (its Start button writes test.json)");
    cli.add_option("--service-screen", o.serviceScreen,
                   "Developer: open the game service's signin, leaderboard or achievements "
                   "screen after start-up (the last two signed in as --service-name)")
        ->check(CLI::IsMember({"signin", "leaderboard", "achievements"}));
    cli.add_option("--service-name", o.serviceName,
                   "Developer: the player name for --service-screen (default Player)");
    cli.add_option("--leaderboard-samples", o.serviceSamples,
                   "Developer: add N sample players to the local leaderboard")
        ->check(CLI::Range(0, 100000));
    cli.add_option("--ads", o.ads, Platform::AdOptionsHelp());
    cli.add_option("--ad-demo", o.adDemo,
                   "Developer: a second into the main scene show a rewarded ad (reward), an "
                   "interstitial (interstitial) or the pause popup with its native ad (pause)");
    CLI11_PARSE(cli, argc, argv);
    std::optional<DevScenario::Drag> drag;
    if (!o.drag.empty() && !(drag = DevScenario::ParseDrag(o.drag))) {
        std::fprintf(stderr, "orrivale: --drag wants X,Y or X,Y,SLOT (cells 0-7, slot 0-2)\n");
        return 2;
    }

    if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
    if (std::string why = Platform::Install({.ads = o.ads}); !why.empty()) {
        std::fprintf(stderr, "orrivale: %s\n", why.c_str());
        return 2;
    }
    if (!o.adDemo.empty()) {
        auto what = AdDemo::Parse(o.adDemo);
        if (!what) {
            std::fprintf(stderr, "orrivale: --ad-demo wants reward, interstitial or pause\n");
            return 2;
        }
        AdDemo::Arm(*what);
    }
    // The browser's data folder is the one the page mounted on its persistent storage.
    if (o.dataDir.empty()) o.dataDir = Platform::DataFolder();

    std::string data = DataFolder(o);
    Application::SetPersistentDataPath(data);
    Debug::SetLogFile(data + "/orrivale.log");
    if (!o.resDir.empty()) Resources::SetRoot(o.resDir);
    if (std::string why = ResourceCheck::Verify(Resources::root()); !why.empty()) {
        Debug::LogError(why);
        if (!o.headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Orrivale", why.c_str(), nullptr);
        Debug::SetLogFile("");
        return 1;
    }
    if (o.seed >= 0) Random::InitState((uint64_t)o.seed);
    Application::SetLocaleOverride(o.lang, o.country);
    PlayerPrefs::Open(data);

    AppConfig cfg;
    cfg.headless = o.headless;
    cfg.width = o.width;
    cfg.height = o.height;
    Platform::Configure(cfg);
    int rc = 1;
    {
        // Owned from the heap: the browser's frames run the app after main has returned.
        auto owned = std::make_unique<App>(cfg);
        App& app = *owned;
        if (!app.ok()) {
            Debug::LogError("Orrivale could not start its window");
        } else {
            std::string error;
            GameStartup::LinkServices();
            // The intro scene loads the tables and the player's data as soon as it starts.
            SceneManager::LoadScene(RegisterScenes());
            SceneManager::ApplyPendingLoad();
            if (!SceneIntro::startupError().empty()) {
                const std::string& why = SceneIntro::startupError();
                std::fprintf(stderr, "orrivale: %s\n", why.c_str());
                if (!o.headless)
                    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Orrivale", why.c_str(),
                                             nullptr);
                GameStartup::Shutdown();
                PlayerPrefs::Close();
                return 1;
            }
            if (!o.scenario.empty() && !DevScenario::Apply(o.scenario, error)) {
                std::fprintf(stderr, "orrivale: %s\n", error.c_str());
                GameStartup::Shutdown();
                PlayerPrefs::Close();
                return 2;
            }
            if (o.logSound) DevScenario::LogSounds();
            if (o.dev) TestTime::Install();
            if (o.serviceSamples > 0) DevServices::AddSamplePlayers(o.serviceSamples);
            if (!o.serviceScreen.empty())
                DevServices::OpenScreenInMainScene(o.serviceScreen, o.serviceName);
            // The browser's animation frames run the game from here on.
            if (Platform::TakeMainLoop(owned)) return 0;
            int64_t done = 0;
            // Runs up to frame `until`, or until the window closes when no --frames was given
            // and `until` is 0.
            auto runTo = [&](int64_t until) {
                if (Application::isQuitting()) return;
                if (until <= 0 && o.frames == 0) {
                    app.Run(0);
                    return;
                }
                if (until > done) app.Run(until - done);
                done = std::max(done, until);
            };
            if (drag) {
                const int64_t kMoveFrames = o.dragMoves;
                int64_t press = o.dragFrame > 0 ? o.dragFrame
                                : o.frames > 0  ? std::max<int64_t>(1, o.frames - 24)
                                                : 360;
                // The last frame stays for the picture.
                auto before = [&](int64_t f) {
                    return o.frames > 0 ? std::min(o.frames - 1, f) : f;
                };
                runTo(before(press));
                // A live window runs frames slowly while nothing moves, so the board may not
                // be there at the frame asked for: press on the first frame that has it.
                bool pressed = DevScenario::PressTrayBlock(*drag);
                for (int64_t wait = 0;
                     !pressed && !o.headless && wait < 3600 && !Application::isQuitting(); ++wait) {
                    runTo(done + 1);
                    pressed = DevScenario::PressTrayBlock(*drag);
                }
                if (!pressed) Debug::LogError("--drag: no tray block to hold yet");
                press = std::max(press, done);
                const auto t0 = std::chrono::steady_clock::now();
                const std::clock_t cpu0 = std::clock();
                const int64_t drawn0 = app.framesDrawn();
                for (int64_t i = 1; i <= kMoveFrames; ++i) {
                    DevScenario::MoveHeldBlock(*drag, (float)i / kMoveFrames);
                    runTo(before(press + i));
                }
                const double secs =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const double cpu = (double)(std::clock() - cpu0) / CLOCKS_PER_SEC;
                Debug::Log(fmt::format(
                    "Drag: {} frames in {:.2f} s, {} drawn ({:.1f} per second), {:.0f}% of a core",
                    kMoveFrames, secs, app.framesDrawn() - drawn0,
                    secs > 0 ? (double)(app.framesDrawn() - drawn0) / secs : 0.0,
                    secs > 0 ? cpu / secs * 100 : 0.0));
                if (o.drop) DevScenario::ReleaseHeldBlock();
            }
            if (!o.screenshot.empty()) {
                runTo(o.frames - 1);
                app.RequestScreenshot(o.screenshot);
                runTo(o.frames);
            } else {
                runTo(o.frames);
            }
            // Frame-limited runs end as orderly as a closed window: the game saves on quit.
            Application::Quit();
            rc = app.screenshotFailed() ? 1 : 0;
        }
        GameStartup::Shutdown();
    }
    PlayerPrefs::Close();
    Debug::SetLogFile("");
    return rc;
}
