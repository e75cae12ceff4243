#pragma once
// The settings: sound, language, privacy choices and what the game is made of, in sections of
// rows from SettingsRows::Build(). Opened from the pause popup and the main scene's top row;
// the back key and the close button close it. Every row shows its current state each time the
// screen opens, after each press, and when the language changes under it.
#include <string_view>
#include <vector>

#include "ui/PopupBaseAnimation.h"
#include "ui/SettingsRows.h"

class RectTransform;
class UIButton;
class UIImage;
class UIScrollArea;
class UIText;
class UIToggle;

class UIPopupSettings : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupSettings";

    UIPopupSettings();

    void OnActivate() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    // Takes every text and state again and lays the shown rows out.
    void Refresh();
    void OnClickClose();

    struct RowView {
        const SettingsRows::Row* row = nullptr;
        RectTransform* root = nullptr;
        UIText* label = nullptr;
        UIText* value = nullptr;     // CHOICE, BUTTON with a value, INFO
        UIToggle* toggle = nullptr;  // TOGGLE
        UIButton* button = nullptr;  // CHOICE, BUTTON
        UIImage* chevron = nullptr;  // BUTTON
    };
    // The view of a row by its id (null when there is none).
    RowView* FindRow(std::string_view id);
    // Presses a row as the player would (toggle flips, choice steps, button presses).
    void Press(RowView& view);

    UIText* m_textTitle = nullptr;
    UIButton* m_btnClose = nullptr;
    UIScrollArea* m_scroll = nullptr;
    RectTransform* m_rectContent = nullptr;

  private:
    void OnLanguageChanged();

    std::vector<SettingsRows::Section> m_listSection;
    std::vector<UIText*> m_listSectionTitle;
    std::vector<RowView> m_listRow;
};
