/*
 * Asks a yes or no question and runs the opener's callback on yes. The opener sets onConfirm after
 * the popup has been activated, since OnActivate clears it. Both answers and the back key empty it
 * again, so a callback serves one opening at most.
 */
#include "ui/UIPopupRestart.h"

#include <utility>

#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

UIPopupRestart::UIPopupRestart() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {600, 380}, {0, 40});
    m_textExplain = L::Text(panel, "TextExplain", {510, 170}, {0, 60}, 34);
    L::Button yes = L::WideButton(panel, "BtnYes", "btn_grey", {240, 96}, {-130, -100});
    m_btnYes = yes.button;
    m_textYes = yes.text;
    // The safe answer is the green one, as on the quit question.
    L::Button no = L::WideButton(panel, "BtnNo", "btn_green", {240, 96}, {130, -100});
    m_btnNo = no.button;
    m_textNo = no.text;
}

void UIPopupRestart::OnActivate() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_textExplain->SetText(tm.GetTranslateText("normal450"));
    m_textYes->SetText(tm.GetTranslateText("normal019"));
    m_textNo->SetText(tm.GetTranslateText("normal020"));
    // Drops whatever an earlier opening left behind.
    onConfirm = nullptr;
    PopupBaseAnimation::OnActivate();
}

void UIPopupRestart::AddButtonEvent() {
    m_btnYes->onClick.Add([this] { OnClickYes(); }, this);
    m_btnNo->onClick.Add([this] { OnClickNo(); }, this);
}

void UIPopupRestart::RemoveButtonEvent() {
    m_btnYes->onClick.Remove(this);
    m_btnNo->onClick.Remove(this);
}

void UIPopupRestart::OnClickYes() {
    GamePopupsSound::PlayButton();
    // Moved to a local first, so that nothing Close sets off can clear or replace the callback
    // before it runs. A moved-from std::function has no specified content, hence the explicit null
    // after it.
    std::function<void()> confirm = std::move(onConfirm);
    onConfirm = nullptr;
    Close();
    // Without a callback, yes only closes the question.
    if (confirm) confirm();
}

void UIPopupRestart::OnClickNo() {
    GamePopupsSound::PlayButton();
    onConfirm = nullptr;
    Close();
}

void UIPopupRestart::AndroidBackKey() {
    if (IsOpenComplete()) OnClickNo();
}
