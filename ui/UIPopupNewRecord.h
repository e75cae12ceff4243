#pragma once
// The new-best-score celebration: a ribbon with the words, the score, a slowly turning
// burst and sparks. It has no buttons, ignores the back key, closes itself after 1.8
// seconds and leads on to the result popup.
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "ui/PopupBaseAnimation.h"

class UIImage;
class UIText;

class UIPopupNewRecord : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupNewRecord";
    static constexpr float kShowTime = 1.8f;
    static constexpr float kParticleInterval = 0.2f;
    // Burst turn, degrees per second.
    static constexpr float kBurstSpeed = 40.0f;

    UIPopupNewRecord();

    void OnActivate() override;
    void OnCompleteCloseAniamtion() override;
    void AndroidBackKey() override {}
    // Lights the sparks one after the other (an event of the open clip).
    void ShowParticle();

    UIText* m_textNewRecord = nullptr;
    UIText* m_textScore = nullptr;
    UIImage* m_imgBurst = nullptr;
    std::vector<Node*> m_arrayParticle;

  protected:
    void Update() override;
    void OnAnimationEvent(const std::string& name) override;

  private:
    Routine ShowParticleRoutine();

    RoutineHandle m_particleRoutine;
    RoutineHandle m_closeInvoke;
};
