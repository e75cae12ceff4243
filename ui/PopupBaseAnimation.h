#pragma once
// A popup with open and close animations. Activation plays "PopupOpen"; the clip's end event
// completes the opening, and only then are the buttons connected. Close() plays "PopupClose",
// whose end event hands the popup back to UIManager. Derived popups override the hooks and
// call the base version (usually last); they may replace the clips on m_anim.
#include <string>

#include "engine/Animator.h"
#include "ui/PopupBase.h"

class PopupBaseAnimation : public PopupBase {
  public:
    enum class POPUP_ANIMATION_STATE : int32_t {
        OPEN_PLAYING_ANIMATION = 0,
        OPEN_COMPLETE = 1,
        CLOSE_PLAYING_ANIMATION = 2,
        CLOSE_COMPLETE = 3,
    };
    static constexpr float kOpenTime = 0.25f;
    static constexpr float kCloseTime = 0.15f;

    explicit PopupBaseAnimation(std::string name = "Popup");

    virtual void OnActivate();
    virtual void OnCompleteOpenAniamtion();
    virtual void Close();
    virtual void OnCompleteCloseAniamtion();
    virtual void OnDeactivate();
    // The back key does what closing does, once the popup has finished opening.
    void AndroidBackKey() override;

    bool IsOpenComplete() const { return popupState == POPUP_ANIMATION_STATE::OPEN_COMPLETE; }
    Animator* animator() const { return m_anim; }

    POPUP_ANIMATION_STATE popupState = POPUP_ANIMATION_STATE::CLOSE_COMPLETE;

  protected:
    void OnEnable() final { OnActivate(); }
    void OnDisable() final { OnDeactivate(); }
    // Clip events other than the open and close ends (tutorial steps and the like).
    virtual void OnAnimationEvent(const std::string&) {}

    Animator* m_anim = nullptr;

  private:
    void OnClipEvent(const std::string& name);
    void ConnectButtons();
    void DisconnectButtons();
    bool m_buttonsConnected = false;
};
