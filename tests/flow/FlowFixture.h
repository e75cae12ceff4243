#pragma once
// The whole game on the shipped content, headless, from its first scene: a fresh in-memory
// store, a fixed UTC clock the test can move, the country and language the test picks, and
// helpers to press buttons through the real pointer path and to find the scene's parts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdPlatform.h"
#include "app/GameScenes.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "core/CoreLink.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SimulatedAdNetwork.h"
#include "platform/desktop/SimulatedConsent.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsPlatform.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"
#include "services/ShareManager.h"
#include "ui/GameStartup.h"
#include "ui/ResultActions.h"
#include "ui/ServiceLinks.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "util/PoolingManager.h"
#include "util/UtcClock.h"

class FlowFixture : public testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        Debug::SetQuiet(true);
        ResetStatics();
        PlayerPrefs::OpenInMemory();
        AppConfig c;
        c.headless = true;
        c.audio = false;
        c.width = 540;
        c.height = 960;
        app = std::make_unique<App>(c);
        ASSERT_TRUE(app->ok());
        Audio::Init(true);
        Random::InitState(20261224);
        // 2026-12-24 10:00 UTC.
        now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(10);
        Util::UtcClock::SetSource([this] { return now; });
        ResultActions::SetUrlOpener([this](std::string_view url) {
            urls.emplace_back(url);
            return true;
        });
        // The desktop program's services, with the test's own ad network over them.
        DesktopServices::Install();
        InstallAds();
        GameStartup::LinkServices();
        RegisterGameScenes();
    }
    // The consent the next InstallAds (and every Relaunch) simulates.
    void UseConsent(SimulatedAdConfig::CONSENT consent) { m_consent = consent; }
    // The ad network the next start-up finds: by default none fills (no video is ever ready)
    // and no consent form is asked, so the game's own screens are what the test sees.
    void InstallAds(float fill = 0, float countdown = 1) {
        m_fill = fill;
        m_countdown = countdown;
        SimulatedAdConfig c;
        c.fill = fill;
        c.latency = 0.2f;
        c.startLatency = 0.1f;
        c.countdown = countdown;
        c.consent = m_consent;
        auto net = std::make_unique<SimulatedAdNetwork>(c);
        sim = net.get();
        auto consent = std::make_unique<SimulatedConsent>(*net);
        AdPlatform::Install(std::move(net), std::move(consent));
    }
    void TearDown() override {
        Input::Reset();
        ResetStatics();
        Util::UtcClock::SetSource(nullptr);
        AdPlatform::ResetForTests();
        Application::SetLocaleOverride("", "");
        Audio::Shutdown();
        app.reset();
        PlayerPrefs::Close();
        Debug::SetQuiet(false);
    }
    static void ResetStatics() {
        // The platform services the start-up started.
        ServiceLinks::Uninstall();
        GameServiceManager::ResetForTests();
        AnalyticsManager::ResetForTests();
        AnalyticsPlatform::ResetForTests();
        NativeManager::ResetForTests();
        ShareManager::ResetForTests();
        UIManager::ResetForTests();
        SceneManager::Reset();
        RoutineScheduler::StopAll();
        AdManager::ResetForTests();
        ResultActions::ResetForTests();
        TranslateManager::ResetForTests();
        ConstellationManager::ResetForTests();
        EventManager::ResetForTests();
        DataManager::ResetForTests();
        Time::Reset();
        Input::Reset();
        CoreLink::PlayedSounds().clear();
    }

    // A start of the program: the intro scene with this country and language.
    void Launch(const std::string& country, const std::string& language = "EN") {
        Application::SetLocaleOverride(language, country);
        SceneManager::LoadScene("SceneIntro");
        SceneManager::ApplyPendingLoad();
    }
    // Ends this run and starts the next one on the same store, as a restart of the program.
    void Relaunch(const std::string& country, const std::string& language = "EN") {
        Application::Quit();
        Steps(1);
        ResetStatics();
        Application::ResetForTests();
        InstallAds(m_fill, m_countdown);  // the ad reset dropped the installed network
        RegisterGameScenes();
        Launch(country, language);
    }

    void Steps(int n) {
        // A frame without drawing; the scene switch comes at its end as in App::Step.
        for (int i = 0; i < n; ++i) {
            app->RunFrameLogic(kDt);
            SceneManager::ApplyPendingLoad();
        }
    }
    // Frames until pred holds (at most maxFrames); answers whether it did.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Steps(1);
        }
        return pred();
    }

    template <typename T>
    static T* Find(Node* n) {
        if (!n) return nullptr;
        if (auto* t = dynamic_cast<T*>(n)) return t;
        for (size_t i = 0; i < n->childCount(); ++i)
            if (T* t = Find<T>(n->GetChild(i))) return t;
        return nullptr;
    }
    template <typename T>
    static T* Scene() {
        return Find<T>(SceneManager::activeRoot());
    }
    // The scene is on screen and the fade is over.
    template <typename T>
    bool Settled() {
        return Scene<T>() && UIManager::Instance()->fadeState() == UIManager::FADE_STATE::NONE;
    }
    template <typename T>
    bool ReachScene(int maxFrames = 900) {
        return RunUntil([this] { return Settled<T>(); }, maxFrames);
    }

    // A press and release on the button's centre, through the pointer path (what lies on
    // top, a fade or a backdrop, takes it instead).
    static Vector2 ScreenOf(const Node* n) {
        const Canvas* canvas = Canvas::Of(n);
        if (!canvas) return {0, 0};
        Vector3 local = canvas->InverseTransformPoint(n->position());
        return canvas->CanvasToScreen(local.xy());
    }
    void Tap(const Node* n) {
        Vector2 p = ScreenOf(n);
        Input::SimulatePointerDown(p);
        Steps(1);
        Input::SimulatePointerUp(p);
        Steps(1);
    }
    void BackKey() {
        Input::SimulateKey(SDLK_ESCAPE, true);
        Steps(1);
        Input::SimulateKey(SDLK_ESCAPE, false);
        Steps(1);
    }

    std::unique_ptr<App> app;
    std::chrono::sys_seconds now{};
    std::vector<std::string> urls;
    SimulatedAdNetwork* sim = nullptr;

  private:
    float m_fill = 0, m_countdown = 1;
    SimulatedAdConfig::CONSENT m_consent = SimulatedAdConfig::CONSENT::NOT_REQUIRED;
};
