#pragma once
// Where a page that cannot close itself goes when the player quits: thanks, a word that the
// progress is kept, and a button to play on. The back key plays on too. It opens as the Yes
// of the exit question is pressed, so Play again answers from the first frame: a press while
// it still opens closes it once it is fully shown.
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIText;

class UIPopupThanks : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupThanks";

    UIPopupThanks();

    void OnActivate() override;
    void OnCompleteOpenAniamtion() override;
    void OnDeactivate() override;
    void Update() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickPlayAgain();

    UIText* m_textTitle = nullptr;
    UIText* m_textExplain = nullptr;
    UIButton* m_btnPlayAgain = nullptr;
    UIText* m_textPlayAgain = nullptr;

  private:
    bool m_playAgainPressed = false;
};
