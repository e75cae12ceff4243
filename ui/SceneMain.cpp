#include "ui/SceneMain.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "board/BlockKeyControl.h"
#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/EffectManager.h"
#include "board/EffectTemplates.h"
#include "board/HudText.h"
#include "board/MapManager.h"
#include "board/UIIngame.h"
#include "constellation/ConstellationTemplates.h"
#include "constellation/UIIngameConstellation.h"
#include "core/GameManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "services/SoundManager.h"
#include "ui/ControlsHint.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupExit.h"
#include "ui/UIStoreNotice.h"
#include "util/CameraRate.h"

namespace {
constexpr int32_t kOrderSky = -100;
}  // namespace

std::unique_ptr<Node> SceneMain::BuildScene() {
    RegisterBoardTemplates();
    RegisterEffectTemplates();
    RegisterConstellationTemplates();
    RegisterGamePopups();
    HudText::SetProvider(
        [](std::string_view key) { return TranslateManager::Instance().GetTranslateText(key); });

    auto root = std::make_unique<Node>("SceneMain");
    auto* camera = root->AddChild<Camera>();
    camera->AddChild<CameraRate>(camera);

    auto* sky = root->AddChild<SpriteRenderer>("SpriteBack");
    sky->SetSprite("bg_night_sky");
    sky->size = kSkySize;
    sky->sortingOrder = kOrderSky;
    sky->fillsWindow = true;  // the whole window, beside the portrait frame too

    auto* map = root->AddChild<MapManager>();
    map->SetLocalPosition(kBoardOffset);
    auto* panel = root->AddChild<UIIngameConstellation>();
    auto* effects = root->AddChild<EffectManager>();
    effects->SetLocalPosition(kBoardOffset + BoardLayout::kCellOrigin);
    auto* tray = root->AddChild<BlockManager>();
    tray->SetLocalPosition(kBoardOffset);
    auto* hud = root->AddChild<UIIngame>();
    root->AddChild<UIStoreNotice>();  // says so while progress cannot be saved
    auto* game = root->AddChild<GameManager>();
    // Before the scene controller: a held block takes the back key before the exit question.
    auto* keys = root->AddChild<BlockKeyControl>();
    keys->Bind(tray, game);
    root->AddChild<ControlsHint>();

    effects->m_transTargetCoin = NodeRef(hud->coinIconCenter());
    panel->SetCoinTarget(hud->coinIconCenter());
    hud->SetConstellationPanel(panel);
    game->SetViews(map, tray, effects);

    auto* scene = root->AddChild<SceneMain>();
    game->SetPopups(&scene->m_popups);
    scene->m_gameManager = game;
    scene->m_camera = camera;
    scene->m_spriteBack = sky;
    scene->m_mapManager = map;
    scene->m_blockManager = tray;
    scene->m_blockKeyControl = keys;
    scene->m_effectManager = effects;
    scene->m_uiIngame = hud;
    scene->m_uiConstellation = panel;
    return root;
}

void SceneMain::OnActivate() {
    FitScreen();
    AdManager::Instance()->ShowBanner(AdManager::BANNER_TYPE::NORMAL);
    SoundManager::Instance()->PlayBGM();
    // An unfinished tutorial starts again from its first step at the next launch, so what is
    // stored is the data as the tutorial found it: written now, and not while it runs.
    if (IsTutorialUnfinished()) DataLoader::Save();
    if (m_gameManager) m_gameManager->Init();
    SceneBase::OnActivate();
    Application::onPause().Remove(this);
    Application::onQuit().Remove(this);
    Application::onPause().Add([this](bool paused) { OnPause(paused); }, this);
    Application::onQuit().Add([this] { OnQuit(); }, this);
}

void SceneMain::OnDisable() {
    Application::onPause().Remove(this);
    Application::onQuit().Remove(this);
}

void SceneMain::Update() {
    // While a full-screen ad covers the game the back key is the ad's.
    if (Input::BackKeyDown() && !AdManager::Instance()->isFullScreenAdShowing())
        UIManager::Instance()->AndroidBackKey();
    if (Screen::width() != m_fittedWidth || Screen::height() != m_fittedHeight) FitScreen();
}

void SceneMain::AndroidBackKey() {
    if (DataManager::data().tutorial() != TUTORIAL_TYPE::NONE) return;
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    UIManager::Instance()->OpenPopup<UIPopupExit>();
}

bool SceneMain::IsTutorialUnfinished() {
    return PlayerPrefs::GetInt(SaveKeyString::TUTORIAL, 0) == 0;
}

void SceneMain::SaveData() {
    // A save mid-tutorial would bank its points and stars, and the replayed tutorial would
    // pay them again.
    if (IsTutorialUnfinished()) return;
    DataLoader::Save();
}

void SceneMain::OnPause(bool paused) {
    if (paused) SaveData();
}

void SceneMain::OnQuit() {
    SaveData();
}

void SceneMain::FitScreen() {
    m_fittedWidth = Screen::width();
    m_fittedHeight = Screen::height();
    if (!m_camera) return;
    CameraRate::Apply(m_camera);
    FitSky(m_camera, m_spriteBack, m_fittedWidth, m_fittedHeight);
}

void SceneMain::FitSky(Camera* camera, SpriteRenderer* sky, int width, int height) {
    if (!camera || !sky || width <= 0 || height <= 0) return;
    float half = camera->orthographicSize;
    float halfWidth = half * static_cast<float>(width) / height;
    // A hair over the view, so rounding of the game area never shows an edge.
    float k = std::max({1.0f, half * 2 / kSkySize.y, halfWidth * 2 / kSkySize.x}) * 1.01f;
    sky->size = kSkySize * k;
    sky->SetPosition({camera->position().x, camera->position().y, 0});
}

void RegisterMainScene() {
    SceneManager::RegisterScene(std::string(SceneMain::SceneName), SceneMain::BuildScene);
}
