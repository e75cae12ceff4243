/*
 * Puts together the scene a replay is watched in, starts and ends the watch, and keeps the picture
 * fitted to the window. BuildScene creates the views first, then hands them to the game, the game
 * to the watch and the watch to the controls, so each Bind gets something that already exists.
 * OnActivate fits the screen before it begins the watch, and Update repeats the fit when the
 * window size differs from the one last fitted. BeginWatch in BuildScene and EndWatch in the
 * destructor form a pair around the scene's life.
 */
#include "ui/SceneReplay.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/EffectManager.h"
#include "board/MapManager.h"
#include "board/UIIngame.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "services/SoundManager.h"
#include "ui/ReplayWatch.h"
#include "ui/SceneMain.h"
#include "ui/UIManager.h"
#include "ui/UIReplayControls.h"
#include "util/CameraRate.h"

namespace {
constexpr int32_t kOrderSky = -100;
}  // namespace

std::unique_ptr<Node> SceneReplay::BuildScene() {
    // The scene before is gone: nothing listens to the live game any more, so it can step
    // aside for the replay's board.
    DataManager::BeginWatch();
    auto root = std::make_unique<Node>("SceneReplay");
    auto* camera = root->AddChild<Camera>();
    camera->AddChild<CameraRate>(camera);

    auto* sky = root->AddChild<SpriteRenderer>("SpriteBack");
    sky->SetSprite("bg_night_sky");
    sky->size = SceneMain::kSkySize;
    sky->sortingOrder = kOrderSky;
    sky->fillsWindow = true;

    auto* map = root->AddChild<MapManager>();
    map->SetLocalPosition(SceneMain::kBoardOffset);
    auto* effects = root->AddChild<EffectManager>();
    // Shifted by the cell origin as well as the board offset, unlike the map and the tray, so
    // positions in this layer count from kCellOrigin.
    effects->SetLocalPosition(SceneMain::kBoardOffset + BoardLayout::kCellOrigin);
    effects->m_isCreditCoins = false;
    auto* tray = root->AddChild<BlockManager>();
    tray->SetLocalPosition(SceneMain::kBoardOffset);
    auto* hud = root->AddChild<UIIngame>();
    hud->HideButtons();
    auto* game = root->AddChild<GameManager>();
    auto* watch = root->AddChild<ReplayWatch>();
    auto* controls = root->AddChild<UIReplayControls>();

    // Needs the HUD built above, since the target is its coin icon.
    effects->m_transTargetCoin = NodeRef(hud->coinIconCenter());
    game->SetViews(map, tray, effects);
    watch->Bind(game);
    controls->Bind(watch);

    // The scene is a child of the root, beside the nodes it points to; these pointers own nothing.
    auto* scene = root->AddChild<SceneReplay>();
    scene->m_gameManager = game;
    scene->m_watch = watch;
    scene->m_controls = controls;
    scene->m_uiIngame = hud;
    scene->m_camera = camera;
    scene->m_spriteBack = sky;
    return root;
}

SceneReplay::~SceneReplay() {
    // The scene is switched off before anything is deleted, so no view listens to the
    // replay's board any more: the live game comes back as it was.
    DataManager::EndWatch();
}

void SceneReplay::OnActivate() {
    FitScreen();
    AdManager::Instance()->ShowBanner(AdManager::BANNER_TYPE::NORMAL);
    SoundManager::Instance()->PlayBGM();
    SceneBase::OnActivate();
    // Begun last, when the screen is fitted and the base class has been activated.
    if (m_watch) m_watch->Begin();
}

void SceneReplay::Update() {
    if (Screen::width() != m_fittedWidth || Screen::height() != m_fittedHeight) FitScreen();
}

void SceneReplay::AndroidBackKey() {
    if (m_watch) m_watch->End();
}

void SceneReplay::FitScreen() {
    // Noted before the camera test, so a scene without a camera does not try again on every
    // Update.
    m_fittedWidth = Screen::width();
    m_fittedHeight = Screen::height();
    if (!m_camera) return;
    CameraRate::Apply(m_camera);
    SceneMain::FitSky(m_camera, m_spriteBack, m_fittedWidth, m_fittedHeight);
}

void RegisterReplayScene() {
    SceneManager::RegisterScene(std::string(SceneReplay::SceneName), SceneReplay::BuildScene);
}
