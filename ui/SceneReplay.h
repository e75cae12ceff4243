#pragma once
// The scene a recorded game is watched in: the night sky, the board, the tray and the effects
// layer as in the main scene, the HUD's score and best (no buttons, no coins), and the replay's
// controls. Building it puts a fresh board in place of the live game (DataManager::BeginWatch);
// leaving it puts the live game back, untouched. The back key ends the watch.
#include <memory>
#include <string_view>

#include "ui/SceneBase.h"

class Camera;
class GameManager;
class ReplayWatch;
class SpriteRenderer;
class UIIngame;
class UIReplayControls;

class SceneReplay : public SceneBase {
  public:
    static constexpr std::string_view SceneName = "SceneReplay";

    SceneReplay() : SceneBase("SceneReplay") {}
    ~SceneReplay() override;

    static std::unique_ptr<Node> BuildScene();

    void OnActivate() override;
    void AndroidBackKey() override;

    GameManager* m_gameManager = nullptr;
    ReplayWatch* m_watch = nullptr;
    UIReplayControls* m_controls = nullptr;
    UIIngame* m_uiIngame = nullptr;
    Camera* m_camera = nullptr;
    SpriteRenderer* m_spriteBack = nullptr;

  protected:
    void Update() override;

  private:
    void FitScreen();
    int m_fittedWidth = 0;
    int m_fittedHeight = 0;
};

// Registers the scene with SceneManager under "SceneReplay".
void RegisterReplayScene();
