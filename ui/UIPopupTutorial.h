#pragma once
// The tutorial overlay above the board: a glowing fingertip that shows the step's move from
// the tray's middle slot to the target cells, repeated after 3 seconds without a touch (a few
// times: then it rests until the next touch, so a tutorial left open is a still screen), and
// the closing words at the end. Its backdrop is invisible and lets touches through, so the
// board below stays playable. It closes itself when the closing words have been shown.
#include <array>
#include <string>
#include <string_view>

#include "core/GameEnums.h"
#include "engine/Routine.h"
#include "ui/PopupBase.h"

class Animator;
class UIImage;
class UIText;

class UIPopupTutorial : public PopupBase {
  public:
    static constexpr std::string_view ClassName = "UIPopupTutorial";
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kRepeatTime = 3.0f;
    static constexpr float kHintTime = 2.2f;  // the fingertip's move
    static constexpr float kEndTime = 2.6f;   // the closing words
    // Moves shown without a touch in between before the hint rests (the last one ends about
    // 24 seconds after the touch).
    static constexpr int kHintPlays = 5;

    UIPopupTutorial();

    void OnActivate();
    void OnDeactivate();
    void OnFocus() override;
    void ChangeTutorial();
    void PlayTutorialAnimation();
    void EndTutorialAnimation();

    // Canvas positions of the move for a step: the tray's middle slot and the centre of the
    // step's target cells.
    static Vector2 HintStart();
    static Vector2 HintTarget(TUTORIAL_TYPE step);

    UIText* m_textStart = nullptr;
    Animator* m_animTutorial = nullptr;
    Node* m_objRoot = nullptr;
    Node* m_objRootText = nullptr;
    bool isPlay = false;
    float m_notouchTime = 0;
    // Moves shown since the last touch or step.
    int m_hintPlays = 0;

  protected:
    void OnEnable() override { OnActivate(); }
    void OnDisable() override { OnDeactivate(); }
    void Update() override;

  private:
    void BuildClips();
    void StopHint();
    void PlaceFinger(float t);
    void SetGhost(TUTORIAL_TYPE step);
    static Vector2 WorldToCanvas(Vector3 world);

    // The step's block, carried from the tray to its cells under the fingertip.
    RectTransform* m_objGhost = nullptr;
    std::array<UIImage*, 5> m_imgGhostTiles{};
    UIImage* m_imgFinger = nullptr;
    UIImage* m_imgRing = nullptr;
    UIImage* m_imgTrail = nullptr;
    UIImage* m_imgTextBack = nullptr;
    Vector2 m_from{0, 0};
    Vector2 m_to{0, 0};
    RoutineHandle m_playInvoke;
};
