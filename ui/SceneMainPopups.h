#pragma once
// The exit question of the main scene, used while no other "UIPopupExit" is registered:
// yes quits the game (which saves on the way out), no and the back key close it. The game
// is paused while it is up.
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIText;

class SceneMainExitPopup : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupExit";

    SceneMainExitPopup();

    // Registers the popup under "UIPopupExit" unless a template of that name exists.
    static void RegisterIfMissing();

    void OnActivate() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickYes();
    void OnClickNo();

    UIText* m_textTitle = nullptr;
    UIText* m_textExplain = nullptr;
    UIButton* m_btnYes = nullptr;
    UIButton* m_btnNo = nullptr;
    UIText* m_textYes = nullptr;
    UIText* m_textNo = nullptr;
};
