// A European player's privacy from the first start: the ad network's form, then the game's own
// box showing the answer given there, rewards after any answer, nothing in the statistics file
// before a yes, the next start, and the choices changed later in the settings. And a machine
// whose locale names no country: one decision, the same at every start.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "ads/AdConsent.h"
#include "data/Data.h"
#include "engine/UIToggle.h"
#include "platform/desktop/AnalyticsFile.h"
#include "platform/desktop/SimulatedAdCanvas.h"
#include "services/PrivacyChoices.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneIntro.h"
#include "ui/SceneMain.h"
#include "ui/SceneTermEU.h"
#include "ui/SceneTermKR.h"
#include "ui/UIPopupSettings.h"

namespace {

namespace fs = std::filesystem;
using CONSENT = SimulatedAdConfig::CONSENT;

class PrivacyFlow : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        dir = fs::temp_directory_path() / ("orrivale-privacy-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
        // A system locale that names no country (LANG=C.UTF-8), for the starts without one.
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            if (const char* old = std::getenv(v)) savedEnv.emplace_back(v, old);
            ::unsetenv(v);
        }
        ::setenv("LC_ALL", "C.UTF-8", 1);
    }
    void TearDown() override {
        FlowFixture::TearDown();
        Application::SetPersistentDataPath("");
        fs::remove_all(dir);
        ::unsetenv("LC_ALL");
        for (auto& [k, v] : savedEnv) ::setenv(k.c_str(), v.c_str(), 1);
    }
    size_t AnalyticsLines() {
        std::ifstream f(dir / AnalyticsFile::kFileName);
        size_t n = 0;
        for (std::string l; std::getline(f, l);) ++n;
        return n;
    }
    bool FormShown() { return sim->canvas() && sim->canvas()->isConsentShown(); }
    // The daily bonus doubled by a rewarded video: answers whether the coins arrived.
    bool DoubleBonusPays() {
        auto* bonus = Scene<SceneDailybonus>();
        if (!bonus) return false;
        const int64_t before = DataManager::data().coin();
        Tap(bonus->m_btnADReward);
        if (!RunUntil([this] { return sim->isShowing(); }, 120)) return false;
        Steps(90);  // the countdown of one second ends
        sim->PressClose();
        return RunUntil([&] { return DataManager::data().coin() > before; }, 600);
    }

    fs::path dir;
    std::vector<std::pair<std::string, std::string>> savedEnv;
};

struct Walk {
    const char* name;
    CONSENT consent;
    int answer;  // on the form: 1 agree, 0 refuse, -1 the form fails to load
};

class EuropeanWalk : public PrivacyFlow, public testing::WithParamInterface<Walk> {};

TEST_P(EuropeanWalk, OneSequenceAndEveryRewardWhateverTheAnswer) {
    const Walk& w = GetParam();
    UseConsent(w.consent);
    InstallAds(1, 1);
    Launch("FR");
    if (w.answer >= 0) {
        ASSERT_TRUE(RunUntil([this] { return FormShown(); }));
        sim->canvas()->onConsent(w.answer == 1);
    }
    ASSERT_TRUE(ReachScene<SceneTermEU>());
    auto* eu = Scene<SceneTermEU>();
    EXPECT_EQ(eu->m_toggleTermAccept->isOn(), w.answer == 1) << "the form's answer, shown";
    EXPECT_EQ(AnalyticsLines(), 0u) << "nothing recorded while the box waits";
    if (w.answer == 1) {
        // Unticking after agreeing is the one case that asks; "no" keeps the consent.
        Tap(eu->m_toggleTermAccept);
        Tap(eu->m_btnTermOK);
        ASSERT_TRUE(eu->m_objWithDraw->activeSelf());
        Tap(eu->m_btnWitdrawNo);
        EXPECT_TRUE(eu->m_objTerm->activeSelf());
        EXPECT_TRUE(eu->m_toggleTermAccept->isOn());
        Tap(eu->m_toggleStatistics);
    }
    Tap(eu->m_btnTermOK);
    EXPECT_FALSE(eu->m_objWithDraw->activeSelf()) << "nothing to withdraw, nothing asked";
    ASSERT_TRUE(ReachScene<SceneDailybonus>());
    EXPECT_EQ(sim->requestConsent(),
              w.answer == 1 ? ADS_CONSENT::PERSONALISED : ADS_CONSENT::NON_PERSONALISED);
    EXPECT_TRUE(DoubleBonusPays()) << "a reward after any answer";
    EXPECT_EQ(AnalyticsLines() > 0, w.answer == 1) << "statistics only after a yes";

    // The next start: the form again only where it could not be answered, never the box.
    UseConsent(CONSENT::AUTO);
    Relaunch("FR");
    EXPECT_EQ(RunUntil([this] { return FormShown(); }, 420), w.answer < 0);
    if (FormShown()) sim->canvas()->onConsent(false);
    ASSERT_TRUE(RunUntil([] { return !Scene<SceneIntro>(); }, 900));
    Steps(30);
    EXPECT_EQ(Scene<SceneTermEU>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, EuropeanWalk,
                         testing::Values(Walk{"accept", CONSENT::AUTO, 1},
                                         Walk{"refuse", CONSENT::AUTO, 0},
                                         Walk{"form_error", CONSENT::FORM_ERROR, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// What the screens asked is seen and changed in the settings, and reaches the ads at once.
TEST_F(PrivacyFlow, TheChoicesChangeLaterInTheSettings) {
    UseConsent(CONSENT::AUTO);
    InstallAds(1, 1);
    Launch("DE");
    ASSERT_TRUE(RunUntil([this] { return FormShown(); }));
    sim->canvas()->onConsent(true);
    ASSERT_TRUE(ReachScene<SceneTermEU>());
    Tap(Scene<SceneTermEU>()->m_btnTermOK);
    ASSERT_TRUE(ReachScene<SceneDailybonus>());
    UIManager* ui = UIManager::Instance();
    auto* settings = ui->OpenPopup<UIPopupSettings>();
    ASSERT_NE(settings, nullptr);
    Steps(30);
    UIPopupSettings::RowView* ads = settings->FindRow("personalised_ads");
    UIPopupSettings::RowView* stats = settings->FindRow("analytics");
    UIPopupSettings::RowView* withdraw = settings->FindRow("withdraw_eu");
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(withdraw, nullptr);
    EXPECT_TRUE(ads->root->activeSelf());
    EXPECT_TRUE(ads->toggle->isOn());
    EXPECT_FALSE(stats->toggle->isOn());
    EXPECT_TRUE(withdraw->root->activeSelf());

    settings->Press(*ads);
    EXPECT_FALSE(AdConsent::IsPersonalised());
    EXPECT_EQ(sim->requestConsent(), ADS_CONSENT::NON_PERSONALISED);
    EXPECT_EQ(PlayerPrefs::GetInt(PrivacyChoices::kKeyAcceptEU), 0);
    EXPECT_FALSE(withdraw->root->activeSelf()) << "nothing left to withdraw";

    settings->Press(*stats);
    EXPECT_TRUE(PrivacyChoices::AnalyticsAllowed());
    settings->Press(*ads);
    EXPECT_EQ(sim->requestConsent(), ADS_CONSENT::PERSONALISED);
    ASSERT_TRUE(withdraw->root->activeSelf());
    settings->Press(*withdraw);
    EXPECT_FALSE(AdConsent::IsPersonalised());
    EXPECT_FALSE(PrivacyChoices::AnalyticsAllowed());
    EXPECT_FALSE(ads->toggle->isOn());
    EXPECT_FALSE(stats->toggle->isOn());
    EXPECT_FALSE(withdraw->root->activeSelf());
}

// No country from the device: decided once from the language, the same screens at every start.
TEST_F(PrivacyFlow, AStartWithoutACountryDecidesOnceAndTheSameEveryTime) {
    Launch("", "KO");
    ASSERT_TRUE(ReachScene<SceneTermKR>());
    for (int start = 0; start < 3; ++start) {
        Relaunch("", start == 0 ? "KO" : "EN");
        EXPECT_TRUE(ReachScene<SceneTermKR>()) << "start " << start;
    }
    EXPECT_EQ(AnalyticsLines(), 0u) << "the terms wait: nothing recorded";
    PlayerPrefs::DeleteAll();
    for (int start = 0; start < 3; ++start) {
        Relaunch("", "EN");
        EXPECT_TRUE(ReachScene<SceneTermEU>()) << "start " << start;
    }
    EXPECT_EQ(AnalyticsLines(), 0u);
}

}  // namespace
