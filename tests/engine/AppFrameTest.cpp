// The frame: order of updates, routines and late updates; scene switches at the end of the
// frame with nodes marked to survive; the quit notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace {

// Points at the running fixture's log and is null between tests, so probes check it before
// writing.
std::vector<std::string>* g_log = nullptr;

// Records its frame hooks by node name, which lets a test compare the order across nodes. onUpdate
// runs after the Update line is logged.
class Probe : public Node {
  public:
    explicit Probe(std::string n) : Node(std::move(n)) {}
    std::function<void()> onUpdate;

  protected:
    void Update() override {
        if (g_log) g_log->push_back(name() + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (g_log) g_log->push_back(name() + ".Late");
    }
    void OnDisable() override {
        if (g_log) g_log->push_back(name() + ".Disable");
    }
};

// Waits before it logs, so starting it adds no entry by itself. The coroutine keeps the pointer,
// so the log must outlive the routine.
Routine Tick(std::vector<std::string>* log) {
    for (;;) {
        co_await NextFrame{};
        log->push_back("routine");
    }
}

class AppFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = &log;
        AppConfig c;
        c.headless = true;
        c.audio = false;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        // The factory captures the fixture and fills keeper and plain when the scene is built, so
        // scene A may only be loaded while this fixture lives.
        SceneManager::RegisterScene("A", [this] {
            auto r = std::make_unique<Node>("A");
            keeper = r->AddChild<Probe>("keeper");
            plain = r->AddChild<Probe>("plain");
            return r;
        });
        SceneManager::RegisterScene("B", [] { return std::make_unique<Node>("B"); });
        SceneManager::LoadScene("A");
        // Applies the load now rather than at the end of a frame, so both probe pointers are set
        // before the test body runs.
        SceneManager::ApplyPendingLoad();
    }
    void TearDown() override {
        // The app goes first, while g_log still points at a live log for anything written during
        // shutdown.
        app.reset();
        g_log = nullptr;
    }

    std::vector<std::string> log;
    std::unique_ptr<App> app;
    Probe* keeper = nullptr;
    Probe* plain = nullptr;
};

TEST_F(AppFrame, RoutinesResumeBetweenUpdateAndLateUpdate) {
    plain->StartRoutine(Tick(&log));
    app->Step(1.0f / 60);
    // The first frame is dropped so that the comparison covers one whole frame with the routine
    // already waiting.
    log.clear();
    app->Step(1.0f / 60);
    std::vector<std::string> want = {"keeper.Update", "plain.Update", "routine", "keeper.Late",
                                     "plain.Late"};
    EXPECT_EQ(log, want);
}

TEST_F(AppFrame, SceneSwitchesAtTheEndOfTheFrameAndKeepsSurvivors) {
    SceneManager::DontDestroyOnLoad(keeper);
    // Refs turn false when their node is destroyed, which the raw pointers could not show.
    Ref<Probe> kept(keeper), gone(plain);
    int loaded = 0;
    auto token = SceneManager::sceneLoaded().Add([&](const std::string& n) { loaded += n == "B"; });
    keeper->onUpdate = [] {
        // The keeper survives into B and goes on updating, so without this check it would request
        // B again on every frame.
        if (SceneManager::activeSceneName() == "A") SceneManager::LoadScene("B");
    };
    app->Step(1.0f / 60);
    // The old scene finished its frame: its late updates ran after the request.
    EXPECT_NE(std::find(log.begin(), log.end(), "plain.Late"), log.end());
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(gone);
    EXPECT_NE(std::find(log.begin(), log.end(), "plain.Disable"), log.end());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->parent(), SceneManager::persistentRoot());
    log.clear();
    app->Step(1.0f / 60);
    // B holds no probes, so only the survivor logs, and it gets one update and one late update per
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"keeper.Update", "keeper.Late"}));
    SceneManager::sceneLoaded().Remove(token);
}

TEST_F(AppFrame, UnknownSceneIsLoggedAndChangesNothing) {
    Debug::Capture cap;
    SceneManager::LoadScene("Nowhere");
    app->Step(1.0f / 60);
    EXPECT_TRUE(cap.Contains("Nowhere"));
    EXPECT_EQ(SceneManager::activeSceneName(), "A");
}

TEST_F(AppFrame, QuitRaisesItsNoticeOnceAndEndsTheLoop) {
    int quits = 0;
    auto token = Application::onQuit().Add([&] { ++quits; });
    keeper->onUpdate = [] {
        // One of any three frames in a row has a count divisible by 3, so the loop ends within
        // three frames. From 4, for example, it quits at 6, after two.
        if (Time::frameCount % 3 == 0) Application::Quit();
    };
    int64_t before = Time::frameCount;
    app->Run(100);
    EXPECT_LE(Time::frameCount - before, 3);
    // A second request while already quitting must not raise the notice again.
    Application::Quit();
    EXPECT_EQ(quits, 1);
    Application::onQuit().Remove(token);
}

TEST_F(AppFrame, TerminationSignalBecomesAnOrderlyQuit) {
    int quits = 0;
    auto token = Application::onQuit().Add([&] { ++quits; });
    // raise returns only after the handler has run, so the zero count below shows that the handler
    // leaves the notice to the next Step.
    std::raise(SIGTERM);
    EXPECT_EQ(quits, 0);  // nothing runs inside the signal handler
    app->Step(1.0f / 60);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(app->Run(10), 0);  // the loop ends at once
    EXPECT_EQ(quits, 1);
    Application::onQuit().Remove(token);
}

TEST_F(AppFrame, MinimiseAndBackgroundCountAsPause) {
    std::vector<bool> seen;
    auto token = Application::onPause().Add([&](bool p) { seen.push_back(p); });
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);  // the watch runs inside the push, before any poll
    EXPECT_EQ(seen, std::vector<bool>{true});
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // SDL_PushEvent copies the event, so the same struct can be changed and pushed again. Window
    // events are checked only after Step has handled the queue.
    SDL_PushEvent(&w);
    w.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&w);
    app->Step(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    Application::onPause().Remove(token);
}

}  // namespace
