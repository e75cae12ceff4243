/*
 * Shows a thank-you panel with one button and holds the game's pause flag while it is up. A press
 * is remembered in m_playAgainPressed: it closes a fully open popup at once, otherwise
 * OnCompleteOpenAniamtion closes it. OnDeactivate clears the pause and disconnects the button.
 */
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
    // Must be cleared for each showing: left true, it would make OnClickPlayAgain ignore the
    // button and close the popup as soon as it had opened.
    m_playAgainPressed = false;
    // Removing first keeps a single listener even if activation runs twice in a row.
    m_btnPlayAgain->onClick.Remove(this);
    m_btnPlayAgain->onClick.Add([this] { OnClickPlayAgain(); }, this);
    PopupBaseAnimation::OnActivate();
}

void UIPopupThanks::OnCompleteOpenAniamtion() {
    PopupBaseAnimation::OnCompleteOpenAniamtion();
    if (m_playAgainPressed) Close();
}

void UIPopupThanks::OnDeactivate() {
    DataManager::ingame().isPause = false;
    m_btnPlayAgain->onClick.Remove(this);
    PopupBaseAnimation::OnDeactivate();
}

void UIPopupThanks::Update() {
    // The exit question closing under this one unpauses on its way out: held here.
    DataManager::ingame().isPause = true;
}

// Play again is connected for the whole time the popup is up (OnActivate to OnDeactivate).
void UIPopupThanks::AddButtonEvent() {}

void UIPopupThanks::RemoveButtonEvent() {}

void UIPopupThanks::OnClickPlayAgain() {
    // One press is enough; later ones neither sound again nor close twice.
    if (m_playAgainPressed) return;
    GamePopupsSound::PlayButton();
    m_playAgainPressed = true;
    if (IsOpenComplete()) Close();
}

void UIPopupThanks::AndroidBackKey() {
    if (IsOpenComplete()) OnClickPlayAgain();
}
