#pragma once
// The question before the pause menu's restart throws a game away: yes starts a new game
// (what the opener passed), no and the back key close the question and leave the pause as it
// was.
#include <functional>
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIText;

class UIPopupRestart : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupRestart";

    UIPopupRestart();

    void OnActivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickYes();
    void OnClickNo();

    // Run once on yes, after this question has closed; cleared on every opening.
    std::function<void()> onConfirm;

    UIText* m_textExplain = nullptr;
    UIText* m_textYes = nullptr;
    UIText* m_textNo = nullptr;
    UIButton* m_btnYes = nullptr;
    UIButton* m_btnNo = nullptr;
};
