/*
 * Turns the list of sections and rows from SettingsRows into a scrolling page of controls. The
 * constructor creates one view per row, whatever its visibility, and Refresh later decides which
 * are shown, where they stand and what they say. A click goes through Press, which calls the row's
 * own function and then refreshes the page, so the controls show what the settings hold and keep
 * no state of their own. The views point into the section list, and the click listeners point at
 * the views, so neither list may be changed once built.
 */
#include "ui/UIPopupSettings.h"

#include <algorithm>

#include "engine/LayoutDirection.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollArea.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;
using KIND = SettingsRows::KIND;

namespace {
constexpr Vector2 kPanelSize{680, 1020};
constexpr Vector2 kScrollSize{620, 880};
constexpr float kRowHeight = 92;
constexpr float kSectionHeight = 64;
constexpr float kLabelWidth = 340;
// The control column is centred at 310 - 12 - 118 = 180 from the row's middle. It spans 62 to 298,
// which leaves 12 to the row's right edge at 310.
constexpr float kControlWidth = 236;
constexpr float kChoiceWidth = 310;
// The control's centre, from the row's centre.
constexpr float kControlX = kScrollSize.x * 0.5f - 12 - kControlWidth * 0.5f;
// Rows are placed down from the content's top edge, whatever its height.
void TopAnchored(RectTransform* rect) {
    // Positions count from the top centre, so y is negative going down, and a new content height
    // in Refresh moves no row.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
}
}  // namespace

UIPopupSettings::UIPopupSettings() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, kPanelSize, {0, 10});
    m_textTitle = L::Title(panel, 440);
    m_btnClose = panel->AddChild<UIButton>("BtnClose");
    m_btnClose->SetSprite("btn_close");
    m_btnClose->SetSize({76, 76});
    // Centred 30 in from the panel's top right corner, at (310, 480); being 76 wide, the button
    // sticks out 8 past both edges.
    m_btnClose->SetAnchoredPosition({kPanelSize.x * 0.5f - 30, kPanelSize.y * 0.5f - 30});

    m_scroll = panel->AddChild<UIScrollArea>("Scroll");
    m_scroll->SetSize(kScrollSize);
    m_scroll->SetAnchoredPosition({0, -34});
    m_rectContent = m_scroll->AddChild<RectTransform>("Content");
    m_rectContent->SetAnchor({0.5f, 1});
    m_rectContent->SetSize({kScrollSize.x, kScrollSize.y});
    m_scroll->content = m_rectContent;

    // Built once and kept as a member, because each RowView stores a pointer to its row in here.
    m_listSection = SettingsRows::Build();
    for (const SettingsRows::Section& section : m_listSection) {
        m_listSectionTitle.push_back(L::Text(m_rectContent, "TextSection", {kScrollSize.x - 20, 50},
                                             {0, 0}, 30, L::kGoldColor, false));
        TopAnchored(m_listSectionTitle.back());
        for (const SettingsRows::Row& row : section.rows) {
            RowView v;
            v.row = &row;
            v.root = m_rectContent->AddChild<RectTransform>("Row_" + row.id);
            v.root->SetSize({kScrollSize.x, kRowHeight});
            TopAnchored(v.root);
            auto* back = v.root->AddChild<UIImage>("ImageBack");
            back->SetSprite("panel_inset");
            back->type = UIImage::Type::Sliced;
            back->SetSize({kScrollSize.x - 8, kRowHeight - 10});
            // A button with no value text has only the arrow at its right, so its label may take
            // 500 of the 620. A choice's label gets 250, and other rows get 340.
            const bool wide = row.kind == KIND::BUTTON && !row.value;
            // A choice's values (a language's own name) need the room more than its label.
            const float labelWidth = wide                       ? kScrollSize.x - 120
                                     : row.kind == KIND::CHOICE ? kScrollSize.x - 60 - kChoiceWidth
                                                                : kLabelWidth;
            // Half the label's width is added to its x, so every label starts 24 from the row's
            // left edge whatever its width: a 500 wide one is centred at -36, a 340 wide one at
            // -116, and both begin at -286.
            v.label = L::Text(v.root, "TextLabel", {labelWidth, kRowHeight - 24},
                              {-kScrollSize.x * 0.5f + 24 + labelWidth * 0.5f, 0}, 28,
                              L::kTextColor, true);
            v.label->alignment = TextAnchor::MiddleLeft;
            switch (row.kind) {
                case KIND::TOGGLE: {
                    v.toggle = v.root->AddChild<UIToggle>("Toggle");
                    v.toggle->SetSprite("toggle_off");
                    v.toggle->SetSize({112, 60});
                    // 56 is half the switch's width, which puts its right edge 24 in from the
                    // row's edge.
                    v.toggle->SetAnchoredPosition({kScrollSize.x * 0.5f - 24 - 56, 0});
                    auto* on = v.toggle->AddChild<UIImage>("ImageOn");
                    on->SetSprite("toggle_on");
                    on->Stretch();
                    v.toggle->graphic = on;
                    break;
                }
                case KIND::CHOICE: {
                    L::Button b =
                        L::WideButton(v.root, "BtnChoice", "btn_blue", {kChoiceWidth, 68},
                                      {kScrollSize.x * 0.5f - 12 - kChoiceWidth * 0.5f, 0});
                    v.button = b.button;
                    v.value = b.text;
                    break;
                }
                case KIND::BUTTON: {
                    // The whole row is the button: the label reads on it.
                    v.button = v.root->AddChild<UIButton>("BtnRow");
                    // Transparent, because it is added after the back and the label and lies over
                    // them.
                    v.button->color = Color::clear();
                    v.button->SetSize({kScrollSize.x - 8, kRowHeight - 10});
                    v.button->pressScale = 0.98f;
                    auto* chevron = v.root->AddChild<UIImage>("ImageOpen");
                    chevron->SetSprite("icon_play");
                    chevron->preserveAspect = true;
                    chevron->SetSize({34, 34});
                    chevron->color = L::kLabelColor;
                    chevron->SetAnchoredPosition({kScrollSize.x * 0.5f - 44, 0});
                    v.chevron = chevron;
                    // The value is moved 30 left to make room for the arrow: centred at 150 and
                    // 196 wide it ends at 248, and the arrow begins at 249.
                    if (row.value) {
                        v.value =
                            L::Text(v.root, "TextValue", {kControlWidth - 40, kRowHeight - 24},
                                    {kControlX - 30, 0}, 26, L::kLabelColor, false);
                        v.value->alignment = TextAnchor::MiddleRight;
                    }
                    break;
                }
                case KIND::INFO:
                    v.value = L::Text(v.root, "TextValue", {kControlWidth, kRowHeight - 24},
                                      {kControlX, 0}, 26, L::kLabelColor, false);
                    v.value->alignment = TextAnchor::MiddleRight;
                    break;
            }
            // The views are stored flat, in section and row order. Refresh relies on that order to
            // match them with their rows.
            m_listRow.push_back(v);
        }
    }
}

void UIPopupSettings::OnActivate() {
    Refresh();
    // Each opening starts at the top of the list, not where the last one was scrolled to.
    m_rectContent->SetAnchoredPosition({0, 0});
    // The language can be changed from this very page, so its texts have to follow while it is
    // open.
    TranslateManager::eventChangeLanguage().Add([this] { OnLanguageChanged(); }, this);
    PopupBaseAnimation::OnActivate();
}

void UIPopupSettings::OnDeactivate() {
    TranslateManager::eventChangeLanguage().Remove(this);
    PopupBaseAnimation::OnDeactivate();
}

void UIPopupSettings::OnLanguageChanged() {
    Refresh();
}

// Walks down the page with y as the top edge of the next item. With two visible rows in the first
// section, the title is centred at -40, the rows at -118 and -210, and y ends at -256. Hidden rows
// take no height, so the ones below move up.
void UIPopupSettings::Refresh() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal320"));
    float y = -8;
    size_t rowIndex = 0;
    for (size_t s = 0; s < m_listSection.size(); ++s) {
        const SettingsRows::Section& section = m_listSection[s];
        // A section whose rows are all hidden is left out with its title.
        bool any = false;
        // A row without a visible function is always shown. The section's title needs this answer
        // before any of its rows is placed.
        for (const SettingsRows::Row& row : section.rows) any |= !row.visible || row.visible();
        UIText* title = m_listSectionTitle[s];
        title->SetActive(any);
        if (any) {
            title->SetText(tm.GetTranslateText(section.titleKey));
            title->SetAnchoredPosition({0, y - kSectionHeight * 0.5f});
            y -= kSectionHeight;
        }
        // rowIndex moves on in the loop header, so the continue for a hidden row still counts it.
        // Otherwise later rows would get the wrong view.
        for (size_t r = 0; r < section.rows.size(); ++r, ++rowIndex) {
            RowView& v = m_listRow[rowIndex];
            const SettingsRows::Row& row = *v.row;
            const bool shown = any && (!row.visible || row.visible());
            v.root->SetActive(shown);
            if (!shown) continue;
            v.root->SetAnchoredPosition({0, y - kRowHeight * 0.5f});
            y -= kRowHeight;
            v.label->SetText(tm.GetTranslateText(row.labelKey));
            // The arrow points the way the row reads.
            if (v.chevron)
                v.chevron->SetLocalScale({LayoutDirection::IsRightToLeft() ? -1.0f : 1.0f, 1, 1});
            // Set without notifying: the change event leads to Press, which would flip the setting
            // back and call Refresh again.
            if (v.toggle && row.isOn) v.toggle->SetIsOnWithoutNotify(row.isOn());
            if (row.kind == KIND::CHOICE && v.value && row.options && row.selected) {
                const std::vector<std::string> options = row.options();
                const int i = row.selected();
                // An index outside the options, such as -1 for nothing selected, shows an empty
                // text.
                v.value->SetText(i >= 0 && static_cast<size_t>(i) < options.size()
                                     ? options[size_t(i)]
                                     : std::string());
            } else if (v.value && row.value) {
                v.value->SetText(row.value());
            }
        }
    }
    // Adds 8 below the last row, matching the 8 at the top, and never goes below the viewport's
    // 880. The two rows above would need 264 and so get 880.
    m_rectContent->SetSize({kScrollSize.x, std::max(kScrollSize.y, -y + 8)});
    // Hiding rows can shorten the content below the current scroll position, so the position is
    // brought back into range after the resize.
    m_scroll->Clamp();
}

// Gives null for an unknown id. The pointer leads into m_listRow, so the caller does not own it.
UIPopupSettings::RowView* UIPopupSettings::FindRow(std::string_view id) {
    for (RowView& v : m_listRow)
        if (v.row->id == id) return &v;
    return nullptr;
}

void UIPopupSettings::Press(RowView& v) {
    const SettingsRows::Row& row = *v.row;
    GamePopupsSound::PlayButton();
    switch (row.kind) {
        case KIND::TOGGLE:
            // The new value comes from the setting, not from the state the toggle has just taken,
            // so the two cannot drift apart.
            if (row.setOn && row.isOn) row.setOn(!row.isOn());
            break;
        case KIND::CHOICE:
            if (row.options && row.selected && row.select) {
                const int n = static_cast<int>(row.options().size());
                // Steps to the next option and wraps round: with three options, 2 goes to 0, and
                // -1 for no selection also goes to 0. The test for n keeps an empty list from
                // dividing by zero.
                if (n > 0) row.select((row.selected() + 1) % n);
            }
            break;
        case KIND::BUTTON:
            if (row.press) row.press();
            break;
        // Info rows get neither a toggle nor a button, so AddButtonEvent never connects them to
        // this method.
        case KIND::INFO:
            break;
    }
    // The popup may have been closed or covered by the press; its rows still show the truth.
    Refresh();
}

void UIPopupSettings::AddButtonEvent() {
    m_btnClose->onClick.Add([this] { OnClickClose(); }, this);
    for (RowView& v : m_listRow) {
        // The listeners outlive the loop, so they keep the address of the stored view. It stays
        // valid because m_listRow is filled only in the constructor.
        RowView* view = &v;
        // The switch's own click flips it; the row's setting decides what it shows.
        if (v.toggle) v.toggle->onValueChanged.Add([this, view](bool) { Press(*view); }, this);
        if (v.button) v.button->onClick.Add([this, view] { Press(*view); }, this);
    }
}

void UIPopupSettings::RemoveButtonEvent() {
    m_btnClose->onClick.Remove(this);
    for (RowView& v : m_listRow) {
        if (v.toggle) v.toggle->onValueChanged.Remove(this);
        if (v.button) v.button->onClick.Remove(this);
    }
}

void UIPopupSettings::OnClickClose() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupSettings::AndroidBackKey() {
    // Back works as the close button, once the open animation is complete.
    if (IsOpenComplete()) OnClickClose();
}
