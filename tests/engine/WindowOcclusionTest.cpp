// A real window on an X server of the test's own (Xvfb): covered by another client's window it
// draws nothing however the scene moves, and uncovered it draws again. Covered is not the
// background: the game's sound keeps playing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

// Runs a live app window against a private X server and checks its frame counter while a second X
// client covers and uncovers it. The fixture starts the server, points SDL's environment variables
// at it, then creates the app, since SDL picks its video driver and display when video starts. The
// test then steps frames until the app's hidden state changes, because news from the server
// arrives asynchronously. Teardown releases the scene, the app and the covering client while the
// server is still running.
extern char** environ;

namespace {

// An X server on a display number it picks itself (-displayfd).
class XServer {
  public:
    // The server writes its chosen display number into a pipe, so a successful return also means
    // it got far enough to report one. When nothing arrives, m_pid stays set and the destructor
    // still stops the child.
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "320x480x24", "-nolisten",  "tcp",      nullptr};
        const int rc =
            posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ);
        // The parent's copy of the write end must go before the read: otherwise a server that
        // exits without writing would never produce end of file, and the loop would block.
        close(fds[1]);
        if (rc != 0) {
            // A failed spawn leaves the pid unspecified, and the destructor signals any positive
            // value.
            m_pid = 0;
            close(fds[0]);
            return false;
        }
        char buf[32] = {};
        ssize_t n = 0, got = 0;
        // Stops at the newline, end of file or 31 bytes. Output of "99" and a newline leaves got
        // at 2 and gives the display ":99".
        while (got < (ssize_t)sizeof(buf) - 1 && (n = read(fds[0], buf + got, 1)) == 1 &&
               buf[got] != '\n')
            ++got;
        close(fds[0]);
        if (got == 0) return false;
        m_display = ":" + std::string(buf, (size_t)got);
        return true;
    }
    ~XServer() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        // Polls for about two seconds (200 waits of 10 ms) so the server can exit by itself and be
        // reaped, before SIGKILL and a blocking wait.
        for (int i = 0; i < 200; ++i, SDL_Delay(10))
            if (waitpid(m_pid, nullptr, WNOHANG) != 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& display() const { return m_display; }

  private:
    pid_t m_pid = 0;
    std::string m_display;
};

// The few libX11 calls the test makes as another client, loaded at run time as the game does
// (declared here: Xlib's own header clashes with the engine's names).
struct Xlib {
    using XWindow = unsigned long;
    // Must stay the first member: initializers run in declaration order, and each Get below reads
    // lib.
    void* lib = SDL_LoadObject("libX11.so.6");
    template <typename F>
    F* Get(const char* name) {
        return lib ? reinterpret_cast<F*>(SDL_LoadFunction(lib, name)) : nullptr;
    }
    void* (*open)(const char*) = Get<void*(const char*)>("XOpenDisplay");
    int (*close)(void*) = Get<int(void*)>("XCloseDisplay");
    XWindow (*root)(void*) = Get<XWindow(void*)>("XDefaultRootWindow");
    XWindow (*create)(void*, XWindow, int, int, unsigned, unsigned, unsigned, unsigned long,
                      unsigned long) =
        Get<XWindow(void*, XWindow, int, int, unsigned, unsigned, unsigned, unsigned long,
                    unsigned long)>("XCreateSimpleWindow");
    int (*map)(void*, XWindow) = Get<int(void*, XWindow)>("XMapRaised");
    int (*unmap)(void*, XWindow) = Get<int(void*, XWindow)>("XUnmapWindow");
    int (*sync)(void*, int) = Get<int(void*, int)>("XSync");
    bool ok() const { return open && close && root && create && map && unmap && sync; }
};

class WindowOcclusionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << "libX11 not installed";
        if (!server.Start()) GTEST_SKIP() << "Xvfb not installed";
        const char* video = std::getenv("SDL_VIDEODRIVER");
        // Copied into strings because setenv may invalidate the pointer getenv returned.
        m_video = video ? video : "";
        const char* display = std::getenv("DISPLAY");
        m_hadDisplay = display != nullptr;
        m_oldDisplay = display ? display : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", server.display().c_str(), 1);
        Debug::SetQuiet(true);
        AppConfig c;
        c.audio = false;
        c.vsync = false;
        c.renderDriver = "software";
        c.width = 90;
        c.height = 160;
        app = std::make_unique<App>(c);
        if (!app->ok() || !app->window()) GTEST_SKIP() << "no X11 window: " << SDL_GetError();
        RoutineScheduler::StopAll();
        Time::Reset();
        // The builder sets the raw sprite pointer while the scene's node tree keeps ownership, so
        // Move may be called only after the scene is built and before it is reset.
        SceneManager::RegisterScene("Covered", [this] {
            auto root = std::make_unique<Node>("Covered");
            sprite = root->AddChild<SpriteRenderer>("Sprite");
            sprite->SetSprite(SpriteLibrary::White());
            sprite->size = {1, 1};
            return root;
        });
        SceneManager::LoadScene("Covered");
        SceneManager::ApplyPendingLoad();
    }
    void TearDown() override {
        SceneManager::Reset();
        RoutineScheduler::StopAll();
        app.reset();
        if (cover) x.close(cover);
        setenv("SDL_VIDEODRIVER", m_video.c_str(), 1);
        if (m_hadDisplay)
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        Debug::SetQuiet(false);
    }
    // Live frames with the sprite moving, until `done` holds (the server answers within a
    // moment); answers whether it did.
    bool FramesUntil(const std::function<bool()>& done) {
        // Waits at least two seconds in all before giving up (400 delays of 5 ms); the last check
        // catches a change made by the final step.
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            Move();
            app->StepLive(1.0f / 60);
            SDL_Delay(5);
        }
        return done();
    }
    void Move() {
        step += 0.01f;
        sprite->SetLocalPosition({step, 0, 0});
    }

    Xlib x;
    XServer server;
    std::unique_ptr<App> app;
    SpriteRenderer* sprite = nullptr;
    void* cover = nullptr;
    float step = 0;

  private:
    std::string m_video, m_oldDisplay;
    bool m_hadDisplay = false;
};

TEST_F(WindowOcclusionTest, ACoveredWindowDrawsNothingAndDrawsAgainWhenUncovered) {
    ASSERT_TRUE(FramesUntil([&] { return app->framesDrawn() > 0; }));
    EXPECT_FALSE(app->hidden());

    cover = x.open(server.display().c_str());
    ASSERT_NE(cover, nullptr);
    // As large as the server's 320x480 screen and placed at its origin, so it covers the app's
    // window wherever that sits.
    const Xlib::XWindow w = x.create(cover, x.root(cover), 0, 0, 320, 480, 0, 0, 0);
    x.map(cover, w);
    // Xlib buffers requests; the sync sends them and waits until the server has processed them.
    x.sync(cover, 0);
    ASSERT_TRUE(FramesUntil([&] { return app->hidden(); })) << "the cover was not noticed";
    const int64_t drawn = app->framesDrawn();
    // The sprite moves before each step, so an unchanged scene cannot be the reason nothing is
    // drawn.
    for (int i = 0; i < 30; ++i) {
        Move();
        EXPECT_FALSE(app->StepLive(1.0f / 60));
    }
    EXPECT_EQ(app->framesDrawn(), drawn);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(Audio::inBackground());
    EXPECT_GE(app->IdleWaitSeconds(), App::kHiddenWait);

    x.unmap(cover, w);
    x.sync(cover, 0);
    ASSERT_TRUE(FramesUntil([&] { return !app->hidden(); })) << "the uncover was not noticed";
    Move();
    EXPECT_TRUE(app->StepLive(1.0f / 60));
    EXPECT_GT(app->framesDrawn(), drawn);
}

}  // namespace
