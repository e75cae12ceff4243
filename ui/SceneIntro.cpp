#include "ui/SceneIntro.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "ads/AdConsent.h"
#include "ads/AdsCountry.h"
#include "engine/Animator.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "services/PrivacyChoices.h"
#include "services/SoundManager.h"
#include "ui/GameStartup.h"
#include "ui/ReplayWatch.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/SceneTermEU.h"
#include "ui/SceneTermKR.h"
#include "ui/UIManager.h"

namespace {

std::string& StartupError() {
    static std::string error;
    return error;
}

// The stored flag is the check box's 1; anything else, unreadable values included, asks again.
bool StoredYes(std::string_view key) {
    const int32_t v = PlayerPrefs::GetInt(key, 0);
    if (v != 0 && v != 1) Debug::LogErrorFormat("No Key_{0}", key);
    return v == 1;
}

// The title's small constellation: star places (canvas units, around the title art's centre).
constexpr std::array<Vector2, 6> kArtStars{
    {{-150, 40}, {-70, 95}, {10, 60}, {85, 110}, {160, 55}, {60, -5}}};
constexpr int kTwinkleCount = 28;

}  // namespace

SceneIntro::SceneIntro() : SceneBase(std::string(kSceneId)) {
    SetDeviceOptions();
    AddChild<Camera>();
    auto* canvas = AddChild<Canvas>("Canvas");

    // Its sprite, the largest to rasterise, is set on the first frame of the hold: the screen
    // is still black under the fade then, and the hold's clock absorbs the work.
    m_imgSky = canvas->AddChild<UIImage>("ImageBack");
    m_imgSky->Stretch();
    m_imgSky->fillsWindow = true;
    m_imgSky->color = Color::FromRGBA8(0x0b, 0x12, 0x33);

    // Faint stars drifting across the sky, each breathing at its own pace.
    m_transStars = canvas->AddChild<RectTransform>("RootStars");
    m_listTwinkle.reserve(kTwinkleCount);
    uint32_t seed = 0x9e3779b9u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kTwinkleCount; ++i) {
        auto* star = m_transStars->AddChild<UIImage>("Star");
        star->SetSprite("star");
        float size = 8 + next() * 16;
        star->SetSize({size, size});
        star->SetAnchoredPosition({-380 + next() * 760, -600 + next() * 1240});
        star->color = {1, 1, 1, 0.3f};
        m_listTwinkle.push_back(star);
    }

    // Title art: a small constellation above the name.
    auto* art = canvas->AddChild<RectTransform>("RootArt");
    art->SetAnchoredPosition({0, 300});
    for (size_t i = 0; i + 1 < kArtStars.size(); ++i) {
        Vector2 a = kArtStars[i], b = kArtStars[i + 1];
        auto* line = art->AddChild<UIImage>("Line");
        line->SetSprite("constellation_line");
        Vector2 d = b - a;
        line->SetSize({d.Length(), 3});
        line->SetAnchoredPosition((a + b) * 0.5f);
        line->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.295776f});
        line->color = {1, 1, 1, 0.55f};
    }
    for (Vector2 p : kArtStars) {
        auto* star = art->AddChild<UIImage>("ArtStar");
        star->SetSprite("constellation_star_on");
        star->SetSize({44, 44});
        star->SetAnchoredPosition(p);
    }

    m_textTitle = canvas->AddChild<UIText>("TextTitle");
    m_textTitle->SetSize({640, 160});
    m_textTitle->SetAnchoredPosition({0, 180});
    m_textTitle->SetText(kTitle);
    m_textTitle->SetFont("GodoB");
    m_textTitle->SetFontSize(96);
    m_textTitle->alignment = TextAnchor::MiddleCenter;
    m_textTitle->color = Color::FromRGBA8(0xf6, 0xe7, 0xb8);

    // A slow breath on the title while the intro waits.
    auto* anim = m_textTitle->AddChild<Animator>("Animator");
    anim->ambient = true;
    anim->AddClip("Wait", 3.0f)
        .SetLoop(true)
        .Scale({{0, {1, 1, 1}}, {1.5f, {1.04f, 1.04f, 1}}, {3.0f, {1, 1, 1}}},
               AnimatorClip::EaseInOutSine);
    anim->Play("Wait");

    // The loading pulse: three dots low on the screen, brightening in turn.
    for (size_t i = 0; i < m_arrayLoadingDot.size(); ++i) {
        auto* dot = canvas->AddChild<UIImage>("LoadingDot");
        dot->SetSprite("particle_dot");
        dot->SetSize({18, 18});
        dot->SetAnchoredPosition({(static_cast<float>(i) - 1) * 36, -470});
        dot->color = {0.85f, 0.9f, 1, 0.25f};
        m_arrayLoadingDot[i] = dot;
    }
}

void SceneIntro::RegisterScene() {
    SceneManager::RegisterScene(std::string(kSceneId),
                                [] { return std::make_unique<SceneIntro>(); });
    RegisterTermKRScene();
    RegisterTermEUScene();
    RegisterDailyBonusScene();
}

void SceneIntro::Update() {
    if (!m_imgSky->sprite) {
        m_imgSky->SetSprite("bg_night_sky");
        m_imgSky->color = Color::white();
    }
    m_time += Time::deltaTime;
    // The sky drifts a little and the stars breathe; the dots pulse one after another.
    const float drift = std::sin(m_time * 0.25f);
    m_imgSky->SetLocalScale({1.06f + 0.02f * drift, 1.06f + 0.02f * drift, 1});
    m_transStars->SetLocalPosition({drift * 14, m_time * 6 - 14, 0});
    for (size_t i = 0; i < m_listTwinkle.size(); ++i) {
        float phase = static_cast<float>(i) * 1.7f;
        m_listTwinkle[i]->color.a = 0.25f + 0.45f * (0.5f + 0.5f * std::sin(m_time * 1.3f + phase));
    }
    for (size_t i = 0; i < m_arrayLoadingDot.size(); ++i) {
        float t = m_time * 2.2f - static_cast<float>(i) * 0.6f;
        m_arrayLoadingDot[i]->color.a = 0.2f + 0.6f * std::max(0.0f, std::sin(t));
    }
}

void SceneIntro::OnActivate() {
    SceneBase::OnActivate();
    StartupError().clear();
    // The program opens on black and the sky comes up through the shared fade.
    UIManager* ui = UIManager::Instance();
    if (ui->fadeOutIn) {
        ui->fadeOutIn->imageFade()->color = {0, 0, 0, 1};
        ui->fadeOutIn->FadeIn({});
    }
    StartRoutine(StartUp());
}

Routine SceneIntro::StartUp() {
    InitFirebase();
    InitGameService();
    if (!LoadData()) co_return;
    InitAds();
    InitAnalytics();
    Step("SetSaveState");
    SetSaveState();
    SetDisplayedCoins();
    InitConstellation();
    InitLanguage();
    // Opened on a replay (a file, a shared link): straight into it, without the hold. A
    // refused one is said, and start-up goes on as usual.
    if (ReplayWatch::HasStartReplay() && ReplayWatch::OpenStartReplay(&SceneIntro::OpenFirstScene))
        co_return;
    StartRoutine(PreloadSprites());
    co_await WaitSeconds{kWaitSeconds};
    // The ad network's form comes first; the game's box then shows the answer given there.
    for (float waited = 0; AdConsent::IsDeciding() && waited < kConsentWaitSeconds;
         waited += Time::deltaTime)
        co_await NextFrame{};
    ChangeNextScene();
}

// What the loading pulse stands for: the sounds and the sprites of the screens that follow are
// rasterised during the hold, one a frame, so the first frame of the next scene does not wait for
// them.
Routine SceneIntro::PreloadSprites() {
    // The sound service loads its clips when first asked; better now than at the first coin.
    co_await NextFrame{};
    SoundManager::Instance();
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Resources::PathOf("Sprites"), ec))
        if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        co_await NextFrame{};
        SpriteLibrary::Get(n);
    }
}

void SceneIntro::Step(std::string_view name) {
    m_stepsRun.push_back(name);
}

// Only one pointer drives the game (Input follows the first finger); the phone builds keep
// running when sent to the background; the screen must not dim during a game; 60 fps.
void SceneIntro::SetDeviceOptions() {
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    SDL_DisableScreenSaver();
    if (App* app = App::instance()) app->SetTargetFps(60);
    Step("SetDeviceOptions");
}

// The analytics platform's dependency check: it answers on a later frame and switches
// collection on when it passes.
void SceneIntro::InitFirebase() {
    Step("InitFirebase");
    GameStartup::InitFirebase();
}

// The game service, signing in silently when kKeyLogin is stored non-zero.
void SceneIntro::InitGameService() {
    Step("InitGameService");
    GameStartup::InitGameService();
}

bool SceneIntro::LoadData() {
    Step("LoadData");
    std::string error;
    if (GameStartup::LoadData(error)) return true;
    StartupError() = error;
    return false;
}

void SceneIntro::InitAds() {
    Step("InitAds");
    GameStartup::InitAds();
}

// The analytics back ends, then the device bridge's network flag.
void SceneIntro::InitAnalytics() {
    Step("InitAnalytics");
    GameStartup::InitAnalytics();
}

void SceneIntro::SetSaveState() {
    GameStartup::SetSaveState();
}

void SceneIntro::SetDisplayedCoins() {
    Step("SetDisplayedCoins");
    GameStartup::SetDisplayedCoins();
}

void SceneIntro::InitConstellation() {
    Step("InitConstellation");
    GameStartup::InitConstellation();
}

// The language comes from the device bridge (NativeManager::GetLanguageCode).
void SceneIntro::InitLanguage() {
    Step("InitLanguage");
    GameStartup::InitLanguage();
}

// The device's country (the --country option or the system locale on the desktop), else the
// decision stored at the first start: the same answer on every start.
std::string SceneIntro::GetCountryCode() {
    return AdsCountry::GetCountryCode();
}

namespace {
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

bool SceneIntro::CheckKrTerm() {
    if (StoredYes(kKeyTermKR)) return false;
    return Upper(GetCountryCode()) == "KR";
}

// Until the player confirmed the box once, either way.
bool SceneIntro::CheckEUTerm() {
    if (StoredYes(kKeyAcceptEU) || PrivacyChoices::AnsweredEU()) return false;
    return AdsCountry::IsConsentRegion(Upper(GetCountryCode()));
}

bool SceneIntro::CheckDailyBonus() {
    return SceneDailybonus::CheckDailyBonus();
}

const std::string& SceneIntro::startupError() {
    return StartupError();
}

void SceneIntro::ChangeNextScene() {
    Step("ChangeNextScene");
    OpenFirstScene();
}

void SceneIntro::OpenFirstScene() {
    UIManager* ui = UIManager::Instance();
    if (CheckKrTerm())
        ui->SetSceneWithFade<SceneTermKR>();
    else if (CheckEUTerm())
        ui->SetSceneWithFade<SceneTermEU>();
    else if (CheckDailyBonus())
        ui->SetSceneWithFade<SceneDailybonus>();
    else
        ui->SetSceneWithFade<SceneMain>();
}
