#pragma once
// The scene the game starts in: the title over the night sky, faded in from black, then the
// main scene. It has no SceneName: nothing changes back to it.
#include <string_view>

#include "ui/SceneBase.h"

class UIText;

class SceneIntro : public SceneBase {
  public:
    static constexpr std::string_view kSceneId = "SceneIntro";
    static constexpr std::string_view kTitle = "Orrivale";
    static constexpr float kWaitSeconds = 4.5f;

    SceneIntro();
    // Registers the scene with SceneManager under "SceneIntro".
    static void RegisterScene();

    void OnActivate() override;

    UIText* title() const { return m_textTitle; }

  private:
    UIText* m_textTitle = nullptr;
};
