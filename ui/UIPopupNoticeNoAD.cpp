/*
 * Shows one message with an OK button, its wording chosen each time the popup opens. The
 * constructor only builds the nodes, and OnActivate fills in the texts, so a language changed
 * between two openings is picked up.
 */
#include "ui/UIPopupNoticeNoAD.h"

#include "ads/AdConsent.h"

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

UIPopupNoticeNoAD::UIPopupNoticeNoAD() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {560, 400});
    auto* icon = panel->AddChild<UIImage>("Icon");
    icon->SetSprite("icon_ad_video");
    icon->SetSize({72, 72});
    icon->color = L::kLabelColor;
    icon->SetAnchoredPosition({0, 120});
    m_textNoAds = L::Text(panel, "TextNoAds", {510, 130}, {0, 10}, 30);
    L::Button ok = L::WideButton(panel, "BtnOK", "btn_green", {280, 96}, {0, -122});
    m_btnOK = ok.button;
    m_textOK = ok.text;
}

void UIPopupNoticeNoAD::OnActivate() {
    PopupBaseAnimation::OnActivate();
    const TranslateManager& tm = TranslateManager::Instance();
    // "Try again later" only where later can work.
    m_textNoAds->SetText(
        tm.GetTranslateText(AdConsent::IsUnavailable() ? "normal340" : "normal023"));
    m_textOK->SetText(tm.GetTranslateText("normal008"));
}

void UIPopupNoticeNoAD::AddButtonEvent() {
    // The second argument names the listener's owner. RemoveButtonEvent passes the same pointer to
    // take it off again.
    m_btnOK->onClick.Add([this] { OnClickOK(); }, this);
}

void UIPopupNoticeNoAD::RemoveButtonEvent() {
    m_btnOK->onClick.Remove(this);
}

void UIPopupNoticeNoAD::OnClickOK() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupNoticeNoAD::AndroidBackKey() {
    // Back does nothing until the open animation has finished; after that it plays the button
    // sound and closes, as OK does.
    if (!IsOpenComplete()) return;
    GamePopupsSound::PlayButton();
    Close();
    PopupBaseAnimation::AndroidBackKey();
}
