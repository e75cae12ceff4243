#pragma once
// A long text to read from the settings (the licences, the Korean terms): a title, the text in
// a scroll box, and close. The back key closes it.
#include <string>
#include <string_view>
#include <vector>

#include "ui/PopupBaseAnimation.h"

class RectTransform;
class UIButton;
class UIScrollArea;
class UIText;

class UIPopupSettingsText : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupSettingsText";

    UIPopupSettingsText();
    // Opens the popup over the settings with the title's key and the text resource at path
    // (several paths: one after the other, a blank line between).
    static UIPopupSettingsText* Open(std::string_view titleKey, std::vector<std::string> paths);

    void OnActivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;
    void OnClickClose();

    UIText* m_textTitle = nullptr;
    UIText* m_textBody = nullptr;
    UIButton* m_btnClose = nullptr;
    UIScrollArea* m_scroll = nullptr;
    RectTransform* m_rectContent = nullptr;

  private:
    std::string m_titleKey;
    std::vector<std::string> m_paths;
};
