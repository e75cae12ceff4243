/*
 * Holds the shared pause flag from activation to deactivation while the player decides whether to
 * leave. The constructor builds the widgets once; each activation refills the texts from the
 * translation table and takes a native ad item, which deactivation gives back. Yes ends the
 * program or, where it cannot end itself, saves, closes and opens the thanks popup. No and the
 * back key share one path that only closes.
 */
#include "ui/UIPopupExit.h"

#include "ads/UINativeADItem.h"
#include "core/IngameData.h"
#include "data/DataManager.h"
#include "data/ProgressSave.h"
#include "engine/Application.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupThanks.h"

namespace L = GamePopupsLayout;

UIPopupExit::UIPopupExit() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_transRootCoin = L::CoinAnchor(this);
    UIImage* panel = L::Panel(this, {600, 440}, {0, 40});
    m_textTitle = L::Title(panel);
    m_textExplain = L::Text(panel, "TextExplain", {510, 150}, {0, 50}, 32);
    L::Button yes = L::WideButton(panel, "BtnYes", "btn_grey", {240, 96}, {-130, -118});
    m_btnYes = yes.button;
    m_textYes = yes.text;
    L::Button no = L::WideButton(panel, "BtnNo", "btn_green", {240, 96}, {130, -118});
    m_btnNo = no.button;
    m_textNo = no.text;

    auto* native = AddChild<RectTransform>("RootNative");
    native->SetSize({640, 300});
    native->SetAnchoredPosition({0, -365});
    m_transRootNative = native;
}

void UIPopupExit::OnActivate() {
    DataManager::ingame().isPause = true;
    L::EnsureCoin(m_coin, m_transRootCoin);
    // Without an item the ad setup is skipped and the popup opens all the same.
    if (UINativeADItem* item = UINativeADItem::Take(m_nativeItem, m_transRootNative))
        item->SetData(true, AdEnums::NATIVE_TYPE::NORMAL);
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal017"));
    m_textExplain->SetText(tm.GetTranslateText("normal018"));
    m_textYes->SetText(tm.GetTranslateText("normal019"));
    m_textNo->SetText(tm.GetTranslateText("normal020"));
    // The base activation runs last, when the pause flag, texts and ad are already in place.
    PopupBaseAnimation::OnActivate();
}

void UIPopupExit::AddButtonEvent() {
    // The second argument is the owner key: RemoveButtonEvent passes the same pointer to take
    // these listeners off again.
    m_btnYes->onClick.Add([this] { OnClickYes(); }, this);
    m_btnNo->onClick.Add([this] { OnClickNo(); }, this);
}

void UIPopupExit::RemoveButtonEvent() {
    m_btnYes->onClick.Remove(this);
    m_btnNo->onClick.Remove(this);
}

void UIPopupExit::OnClickYes() {
    GamePopupsSound::PlayButton();
    if (Application::canCloseItself()) {
        Application::Quit();
        return;
    }
    // A page cannot close itself: what was earned is written now, then the goodbye, from
    // which the player can play on.
    ProgressSave::Request();
    ProgressSave::Flush();
    Close();
    UIManager::Instance()->OpenPopup<UIPopupThanks>();
}

void UIPopupExit::OnClickNo() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupExit::AndroidBackKey() {
    // A back key that arrives before the opening has finished is ignored.
    if (IsOpenComplete()) OnClickNo();
}

void UIPopupExit::OnDeactivate() {
    DataManager::ingame().isPause = false;
    UINativeADItem::GiveBack(m_nativeItem);
    RemoveButtonEvent();
    PopupBaseAnimation::OnDeactivate();
}

void UIPopupExit::OnFocus() {
    // The item is null when no ad was taken, so both focus handlers check it first.
    if (m_nativeItem) m_nativeItem->SetFocusing(true);
}

void UIPopupExit::OnDefocus() {
    if (m_nativeItem) m_nativeItem->SetFocusing(false);
}
