#include "ui/UIPopupThanks.h"

#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

UIPopupThanks::UIPopupThanks() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {600, 400}, {0, 40});
    m_textTitle = L::Title(panel);
    m_textExplain = L::Text(panel, "TextExplain", {510, 120}, {0, 40}, 32);
    L::Button again = L::WideButton(panel, "BtnPlayAgain", "btn_green", {300, 96}, {0, -110});
    m_btnPlayAgain = again.button;
    m_textPlayAgain = again.text;
}

void UIPopupThanks::OnActivate() {
    DataManager::ingame().isPause = true;
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal302"));
    m_textExplain->SetText(tm.GetTranslateText("normal304"));
    m_textPlayAgain->SetText(tm.GetTranslateText("normal303"));
    PopupBaseAnimation::OnActivate();
}

void UIPopupThanks::OnDeactivate() {
    DataManager::ingame().isPause = false;
    PopupBaseAnimation::OnDeactivate();
}

void UIPopupThanks::Update() {
    // The exit question closing under this one unpauses on its way out: held here.
    DataManager::ingame().isPause = true;
}

void UIPopupThanks::AddButtonEvent() {
    m_btnPlayAgain->onClick.Add([this] { OnClickPlayAgain(); }, this);
}

void UIPopupThanks::RemoveButtonEvent() {
    m_btnPlayAgain->onClick.Remove(this);
}

void UIPopupThanks::OnClickPlayAgain() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupThanks::AndroidBackKey() {
    if (IsOpenComplete()) OnClickPlayAgain();
}
