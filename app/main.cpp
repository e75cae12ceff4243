// The desktop entry point: options, the data folder, the log, the stored preferences, the app
// shell and the scenes, then the frame loop.
#include <SDL.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DevHooks.h"
#include "app/FrameLoop.h"
#include "app/GameScenes.h"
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
#include "ui/ReplayWatch.h"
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
    std::string ads;
    std::string server;
    std::string replay;
    std::string replayLink;
};

// Counted runs stop at --frames; the others when the window closes.
class MainLoop final : public FrameLoop {
  public:
    MainLoop(App& app, int64_t last) : m_app(app), m_last(last) {}
    void RunTo(int64_t frame) override {
        if (Application::isQuitting()) return;
        if (frame > m_done) m_app.Run(frame - m_done);
        m_done = std::max(m_done, frame);
    }
    int64_t done() const override { return m_done; }
    int64_t last() const override { return m_last; }
    // To the frame limit, or until the window closes when there is none.
    void RunToEnd() {
        if (m_last > 0)
            RunTo(m_last);
        else if (!Application::isQuitting())
            m_app.Run(0);
    }

  private:
    App& m_app;
    int64_t m_last;
    int64_t m_done = 0;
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
        // Anchors count upward from the bottom while i counts down from the top, hence 1 - t. Band
        // 0 spans 0.96875 to 1 and band 31 spans 0 to 0.03125.
        band->anchorMin = {0, 1 - t1};
        band->anchorMax = {1, 1 - t0};
        band->sizeDelta = {0, 1};  // a unit of overlap hides seams between bands
        // The colour is taken at the middle of the band: t is 0.015625 for the first and 0.984375
        // for the last, so the ends come close to the two given colours without reaching them.
        float t = (t0 + t1) * 0.5f;
        band->color = top + (bottom - top) * t;
    }
    return root;
}

void RegisterBootScene() {
    // Hands over the builder itself; no node is made until the scene is loaded.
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
        // With ec an error is stored instead of thrown, and the path is returned either way.
        std::filesystem::create_directories(o.dataDir, ec);
        return o.dataDir;
    }
    std::string dir = ".";
    // SDL allocates this string, so it is copied and given back with SDL_free; on null the current
    // folder stays. Its closing separators are stripped because main appends "/orrivale.log", but
    // a lone "/" is kept, as it names the root.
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
    cli.add_option("--ads", o.ads, Platform::AdOptionsHelp());
    cli.add_option("--server", o.server,
                   "The game service's server (http://HOST:PORT); without it, Config/server's,"
                   " else the local profile");
    cli.add_option("--replay", o.replay,
                   "Open straight into the replay in FILE (JSON or link text)");
    // The browser page passes a shared link's #replay= value here.
    cli.add_option("--replay-link", o.replayLink, "Open straight into the replay of a link")
        ->group("");
    DevHooks::AddOptions(cli);
    CLI11_PARSE(cli, argc, argv);

    if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
    if (!DevHooks::Prepare({o.frames, o.width, o.height, o.headless})) return 2;
    if (std::string why = Platform::Install({.ads = o.ads, .server = o.server}); !why.empty()) {
        std::fprintf(stderr, "orrivale: %s\n", why.c_str());
        return 2;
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
    if (!o.replay.empty())
        ReplayWatch::SetStartReplay(o.replay, true);
    else if (!o.replayLink.empty())
        ReplayWatch::SetStartReplay(o.replayLink, false);

    AppConfig cfg;
    cfg.headless = o.headless;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.icon = "Sprites/app_icon.svg";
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
            if (!DevHooks::Start(error)) {
                std::fprintf(stderr, "orrivale: %s\n", error.c_str());
                GameStartup::Shutdown();
                PlayerPrefs::Close();
                return 2;
            }
            // The browser's animation frames run the game from here on.
            if (Platform::TakeMainLoop(owned)) return 0;
            MainLoop loop(app, o.frames);
            DevHooks::Drive(loop);
            if (!o.screenshot.empty()) {
                loop.RunTo(o.frames - 1);
                app.RequestScreenshot(o.screenshot);
                loop.RunTo(o.frames);
            } else {
                loop.RunToEnd();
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
