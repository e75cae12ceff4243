#pragma once
// The scene the game is played in: the night sky, the board, the tray, the effects layer, the
// constellation panel and the HUD on a portrait screen, the game controller and its popups.
// It shows the banner, starts the music and the game when it becomes active, turns the back key
// into the exit question (not during the tutorial) and saves the player's data when the game is
// paused, sent to the background or quit (an unfinished tutorial is never saved: it replays
// from its start).
#include <memory>
#include <string_view>

#include "engine/Math.h"
#include "ui/GamePopups.h"
#include "ui/SceneBase.h"

class BlockKeyControl;
class BlockManager;
class Camera;
class EffectManager;
class GameManager;
class MapManager;
class SpriteRenderer;
class UIIngame;
class UIIngameConstellation;

class SceneMain : public SceneBase {
  public:
    static constexpr std::string_view SceneName = "SceneMain";
    // The board and tray views sit this far below their shared layout, leaving room above the
    // board for the HUD and the constellation picture.
    static constexpr Vector3 kBoardOffset{0, -0.75f, 0};
    // The night sky behind the board, at the camera's rate.
    static constexpr Vector2 kSkySize{7.2f, 12.8f};
    // Taller or wider screens show more sky: it grows with the camera, keeps its proportions
    // and stays centred on it.
    static void FitSky(Camera* camera, SpriteRenderer* sky, int width, int height);

    SceneMain() : SceneBase("SceneMain") {}

    // The scene's tree: the views first and this controller last, so the views are switched
    // on when the controller starts the game.
    static std::unique_ptr<Node> BuildScene();

    void OnActivate() override;
    void AndroidBackKey() override;

    GameManager* m_gameManager = nullptr;
    Camera* m_camera = nullptr;
    SpriteRenderer* m_spriteBack = nullptr;
    MapManager* m_mapManager = nullptr;
    BlockManager* m_blockManager = nullptr;
    BlockKeyControl* m_blockKeyControl = nullptr;
    EffectManager* m_effectManager = nullptr;
    UIIngame* m_uiIngame = nullptr;
    UIIngameConstellation* m_uiConstellation = nullptr;
    // What the game flow opens on top of the board.
    GamePopups m_popups;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void OnPause(bool paused);
    void OnQuit();
    static bool IsTutorialUnfinished();
    void SaveData();
    // Follows the screen's shape: the camera's height and the sky behind everything.
    void FitScreen();

    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
};

// Registers the scene with SceneManager under "SceneMain".
void RegisterMainScene();
