/*
 * Builds a rating request with two buttons and passes the player on to the next popup once it has
 * closed. OK opens the store page before closing, while Later and the back key just close. The
 * choice of what follows sits in OnCompleteCloseAniamtion, so it is the same for each of these
 * ways out.
 */
#include "ui/UIpopupReview.h"

#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/ResultActions.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupResult.h"

namespace L = GamePopupsLayout;

UIpopupReview::UIpopupReview() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {600, 580});
    m_textTitle = L::Title(panel, 460);
    // Five gold stars: what the player is asked for.
    for (int i = 0; i < 5; ++i) {
        auto* star = panel->AddChild<UIImage>("Star" + std::to_string(i));
        star->SetSprite("icon_star");
        // The middle star is larger and sits 10 units higher. The centres are 86 apart, from -172
        // to 172.
        float size = i == 2 ? 84.0f : 66.0f;
        star->SetSize({size, size});
        star->color = L::kGoldColor;
        star->SetAnchoredPosition({(i - 2) * 86.0f, i == 2 ? 160.0f : 150.0f});
    }
    m_textExplain = L::Text(panel, "TextExplain", {510, 150}, {0, 10}, 32);
    L::Button later = L::WideButton(panel, "BtnLater", "btn_grey", {240, 96}, {-130, -178});
    m_btnLater = later.button;
    m_textLater = later.text;
    L::Button ok = L::WideButton(panel, "BtnOK", "btn_green", {240, 96}, {130, -178});
    m_btnOK = ok.button;
    m_textOK = ok.text;
}

void UIpopupReview::OnActivate() {
    PopupBaseAnimation::OnActivate();
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal010"));
    m_textExplain->SetText(tm.GetTranslateText("normal012"));
    m_textLater->SetText(tm.GetTranslateText("normal011"));
    m_textOK->SetText(tm.GetTranslateText("normal211"));
}

void UIpopupReview::AddButtonEvent() {
    // Both handlers are registered with this popup as their key, which is what RemoveButtonEvent
    // uses to take them off again.
    m_btnOK->onClick.Add([this] { OnClickOK(); }, this);
    m_btnLater->onClick.Add([this] { OnClickLater(); }, this);
}

void UIpopupReview::RemoveButtonEvent() {
    m_btnOK->onClick.Remove(this);
    m_btnLater->onClick.Remove(this);
}

void UIpopupReview::OnClickOK() {
    GamePopupsSound::PlayButton();
    ResultActions::OpenStorePage();
    Close();
}

void UIpopupReview::OnClickLater() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIpopupReview::AndroidBackKey() {
    // Back is ignored until the opening has completed; after that it acts as Later, sound
    // included.
    if (IsOpenComplete()) OnClickLater();
}

void UIpopupReview::OnCompleteCloseAniamtion() {
    UIManager* ui = UIManager::Instance();
    // Equality means the finished game holds the best score, which relies on the best score having
    // been updated before this popup closes. A game that ties the old best also takes the
    // new-record path.
    if (DataManager::data().bestScore() == DataManager::ingame().score)
        ui->OpenPopup<UIPopupNewRecord>();
    else
        ui->OpenPopup<UIPopupResult>();
    PopupBaseAnimation::OnCompleteCloseAniamtion();
}
