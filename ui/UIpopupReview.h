#pragma once
// The one-time request to rate the game, shown at the end of a game. OK opens the store
// page; either way the game's end goes on to the new-record or result popup.
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIText;

class UIpopupReview : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIpopupReview";

    UIpopupReview();

    void OnActivate() override;
    void OnCompleteCloseAniamtion() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickOK();
    void OnClickLater();

    UIText* m_textTitle = nullptr;
    UIText* m_textExplain = nullptr;
    UIText* m_textLater = nullptr;
    UIText* m_textOK = nullptr;
    UIButton* m_btnLater = nullptr;
    UIButton* m_btnOK = nullptr;
};
