#pragma once
// The desktop game service's sign-in prompt: the player types the name shown on the
// leaderboard (offered again after a sign-out). OK signs in with it; Cancel and the back key
// give up. The answer is given once, when the popup goes away.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIImage;
class UIText;

class UIPopupSignIn : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupSignIn";
    using Done = std::function<void(std::optional<std::string>)>;

    UIPopupSignIn();

    // Before opening: the name offered, and who hears the answer.
    void SetRequest(std::string suggested, Done done);

    void OnActivate() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;
    void Update() override;

    void OnClickOK();
    void OnClickCancel();
    const std::string& name() const { return m_name; }

    UIText* m_textTitle = nullptr;
    UIText* m_textExplain = nullptr;
    UIImage* m_imgField = nullptr;
    UIText* m_textName = nullptr;
    UIImage* m_imgCaret = nullptr;
    UIButton* m_btnOK = nullptr;
    UIText* m_textOK = nullptr;
    UIButton* m_btnCancel = nullptr;
    UIText* m_textCancel = nullptr;
    UIText* m_textError = nullptr;  // why the name was refused

    // Whether every character of the name shows: something visible, and a font for each.
    static bool CanShow(std::string_view name);
    static constexpr const char* kRefusedKey = "normal305";

  private:
    void Refresh();
    void ShowRefused();
    std::string m_name;
    std::string m_placeholder;
    Done m_done;
    std::optional<std::string> m_result;
    float m_caretTime = 0;
};
