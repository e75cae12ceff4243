#pragma once
// A headless app with the ad policy over a simulated network the test configures: every
// load answers after `latency`, the network starts after `start`, and frames are stepped by
// hand. Sim() is the network, Ads() the policy.
#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "ads/AdPlatform.h"
#include "ads/AdsSetting.h"
#include "engine/Application.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SimulatedAdCanvas.h"
#include "platform/desktop/SimulatedAdNetwork.h"
#include "platform/desktop/SimulatedConsent.h"
#include "tests/HeadlessAppFixture.h"
#include "ui/TranslateManager.h"

class AdsFixture : public HeadlessAppFixture {
  protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        HeadlessAppFixture::SetUp();
        if (HasFatalFailure()) return;
        AdManager::ResetForTests();
        // As a developer's run (--dev): the ad network's diagnostic lines are logged.
        AdsSetting::ForceLog(true);
        DesktopServices::InstallNative();  // the country decides the consent asked for
        TranslateManager::ResetForTests();
        TranslateManager::Instance().Init();
        TranslateManager::Instance().SetLanguageData(TranslateManager::LANGUAGE_TYPE::EN);
        Application::SetLocaleOverride("en", "US");
    }
    void TearDown() override {
        AdsSetting::ForceLog(false);
        AdManager::ResetForTests();
        TranslateManager::ResetForTests();
        Application::SetLocaleOverride("", "");
        HeadlessAppFixture::TearDown();
    }

    // Installs a network with these options over fill=1, latency=0.5, start=0.2,
    // consent=notrequired.
    void Install(const std::string& options = {}) {
        SimulatedAdConfig c;
        c.fill = 1;
        c.latency = 0.5f;
        c.startLatency = 0.2f;
        c.consent = SimulatedAdConfig::CONSENT::NOT_REQUIRED;
        ASSERT_TRUE(c.Apply(options)) << options;
        auto net = std::make_unique<SimulatedAdNetwork>(c);
        sim = net.get();
        auto made = std::make_unique<SimulatedConsent>(*net);
        consent = made.get();
        AdPlatform::Install(std::move(net), std::move(made));
    }
    // Installs, starts the policy and runs until the first ads have loaded.
    void Start(const std::string& options = {}) {
        Install(options);
        if (HasFatalFailure()) return;
        Ads()->Init();
        Seconds(1.5f);
    }
    static AdManager* Ads() { return AdManager::Instance(); }
    // Frames without rasterising: the game's work, input and scene switches (ad flows run
    // for thousands of frames).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            app->RunFrameLogic(kDt);
            SceneManager::ApplyPendingLoad();
        }
    }
    void Seconds(float s) { Steps(static_cast<int>(s / kDt + 0.5f)); }

    SimulatedAdNetwork* sim = nullptr;
    SimulatedConsent* consent = nullptr;
};
