/*
 * Builds a framed scroll box once, then refills it on each activation with a translated title and
 * the loaded text resources joined into one body. Open() stores the request on the popup the UI
 * manager hands out and OnActivate() reads it back, so the request has to be in place before the
 * popup opens. The content node then takes the height of the body, which gives the scroll area its
 * range.
 */
#include "ui/UIPopupSettingsText.h"

#include <algorithm>

#include "engine/Resources.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollArea.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

namespace L = GamePopupsLayout;

namespace {
constexpr Vector2 kPanelSize{680, 1080};
constexpr Vector2 kScrollSize{600, 900};
}  // namespace

UIPopupSettingsText::UIPopupSettingsText() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, kPanelSize, {0, -10});
    m_textTitle = L::Title(panel, 440);
    m_btnClose = panel->AddChild<UIButton>("BtnClose");
    m_btnClose->SetSprite("btn_close");
    m_btnClose->SetSize({76, 76});
    m_btnClose->SetAnchoredPosition({kPanelSize.x * 0.5f - 30, kPanelSize.y * 0.5f - 30});
    auto* frame = panel->AddChild<UIImage>("Frame");
    frame->SetSprite("panel_inset");
    frame->type = UIImage::Type::Sliced;
    frame->SetSize(kScrollSize + Vector2{12, 12});
    frame->SetAnchoredPosition({0, -30});
    m_scroll = frame->AddChild<UIScrollArea>("Scroll");
    m_scroll->SetSize(kScrollSize);
    m_rectContent = m_scroll->AddChild<RectTransform>("Content");
    m_rectContent->SetAnchor({0.5f, 1});
    m_rectContent->SetSize({kScrollSize.x - 20, kScrollSize.y});
    m_scroll->content = m_rectContent;
    m_textBody = m_rectContent->AddChild<UIText>("TextBody");
    m_textBody->Stretch();
    m_textBody->SetFontSize(22);
    m_textBody->color = L::kTextColor;
    m_textBody->alignment = TextAnchor::UpperLeft;
}

UIPopupSettingsText* UIPopupSettingsText::Open(std::string_view titleKey,
                                               std::vector<std::string> paths) {
    UIManager* ui = UIManager::Instance();
    auto* popup = ui->GetPopup<UIPopupSettingsText>();
    if (!popup) return nullptr;
    // Both fields are set before OpenPopup() because OnActivate() builds the title and body from
    // them.
    popup->m_titleKey = std::string(titleKey);
    popup->m_paths = std::move(paths);
    return ui->OpenPopup<UIPopupSettingsText>();
}

void UIPopupSettingsText::OnActivate() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText(m_titleKey));
    std::string body;
    for (const std::string& path : m_paths) {
        auto text = Resources::LoadText(path);
        if (!body.empty()) body += "\n\n";
        // Logged by Resources; the player still reads why the box is empty.
        body += text && !text->empty() ? *text : tm.GetTranslateText("normal129");
    }
    m_textBody->SetText(body);
    // The width stays 580, so the height was measured at the final wrapping width. A body 2400
    // high gives 580 by 2400, while one 300 high still fills the 900 of the box.
    m_rectContent->SetSize(
        {kScrollSize.x - 20, std::max(kScrollSize.y, m_textBody->preferredHeight())});
    // Back to the top, or a reopened popup would keep the last reader's scroll offset.
    m_rectContent->SetAnchoredPosition({0, 0});
    m_scroll->Clamp();
    PopupBaseAnimation::OnActivate();
}

void UIPopupSettingsText::AddButtonEvent() {
    m_btnClose->onClick.Add([this] { OnClickClose(); }, this);
}

void UIPopupSettingsText::RemoveButtonEvent() {
    m_btnClose->onClick.Remove(this);
}

void UIPopupSettingsText::OnClickClose() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupSettingsText::AndroidBackKey() {
    // Ignored until the opening animation has finished.
    if (IsOpenComplete()) OnClickClose();
}
