#pragma once
// The pause menu: sound effects and music switches, restart, the constellation book and the
// settings (each opened on top; the pause stays below it) and continue. Keeps the game paused while
// it is open.
#include <string_view>

#include "ui/PopupBaseAnimation.h"

struct Sprite;
class UIButton;
class UICoin;
class UIText;
class UINativeADItem;

class UIPopupPause : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupPause";

    UIPopupPause();

    void OnActivate() override;
    void OnDeactivate() override;
    // The native ad takes touches only while this popup is on top.
    void OnFocus() override;
    void OnDefocus() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickSFX();
    void OnClickBGM();
    void OnClickRestart();
    void OnClickConstellation();
    void OnClickContinue();
    void OnClickSettings();
    // Shows each switch as its current setting.
    void SetSwitchImage();

    UIText* m_textTitle = nullptr;
    UIText* m_textContinue = nullptr;
    UIButton* m_btnSFX = nullptr;
    UIButton* m_btnBGM = nullptr;
    UIButton* m_btnRestart = nullptr;
    UIButton* m_btnConstellation = nullptr;
    UIButton* m_btnContinue = nullptr;
    UIButton* m_btnSettings = nullptr;
    const Sprite* m_spriteSFXEnable = nullptr;
    const Sprite* m_spriteSFXDisable = nullptr;
    const Sprite* m_spriteBGMEnable = nullptr;
    const Sprite* m_spriteBGMDisable = nullptr;
    Node* m_transRootCoin = nullptr;
    // Where the native ad view goes, below the panel.
    Node* m_transRootNative = nullptr;

  private:
    void SetTexts();
    UINativeADItem* m_nativeItem = nullptr;
    void LoadSprites();
    UICoin* m_coin = nullptr;
};
