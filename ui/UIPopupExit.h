#pragma once
// The question the back key asks on the main scene: quit the game? Yes quits (where the
// program cannot close itself, it saves and says goodbye instead); no and the back key close. Keeps
// the game paused while it is open.
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UICoin;
class UIText;
class UINativeADItem;

class UIPopupExit : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupExit";

    UIPopupExit();

    void OnActivate() override;
    void OnDeactivate() override;
    // The native ad takes touches only while this popup is on top.
    void OnFocus() override;
    void OnDefocus() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickYes();
    void OnClickNo();

    UIText* m_textTitle = nullptr;
    UIText* m_textExplain = nullptr;
    UIText* m_textYes = nullptr;
    UIText* m_textNo = nullptr;
    UIButton* m_btnYes = nullptr;
    UIButton* m_btnNo = nullptr;
    Node* m_transRootCoin = nullptr;
    Node* m_transRootNative = nullptr;

  private:
    UINativeADItem* m_nativeItem = nullptr;
    UICoin* m_coin = nullptr;
};
