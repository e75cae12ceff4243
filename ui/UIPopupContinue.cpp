#include "ui/UIPopupContinue.h"
#include "ui/RewardVideo.h"

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupShop.h"

namespace L = GamePopupsLayout;

namespace {
constexpr float kPanelHeight = 620;
constexpr float kPanelCentreY = -10;
constexpr float kFirstButtonY = -40;
constexpr float kButtonStep = 130;
constexpr Vector2 kButtonSize{420, 104};
constexpr float kPairGap = 10;  // each side of the centre between a label and its value
constexpr float kIconGap = 4;   // each side of the centre between a text and its icon
}  // namespace

UIPopupContinue::UIPopupContinue() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_transRootCoin = L::CoinAnchor(this);
    UIImage* panel = L::Panel(this, {600, kPanelHeight}, {0, kPanelCentreY});
    m_textTitle = L::Title(panel);

    m_textScore = L::Text(panel, "TextScore", {260, 50}, {0, 150}, 30, L::kLabelColor, false);
    m_textScoreValue =
        L::Text(panel, "TextScoreValue", {320, 70}, {0, 150}, 56, L::kTextColor, false);
    m_textBest = L::Text(panel, "TextBest", {220, 40}, {0, 82}, 26, L::kLabelColor, false);
    m_textBestValue = L::Text(panel, "TextBestValue", {300, 44}, {0, 82}, 32, L::kGoldColor, false);

    L::Button coin = L::WideButton(panel, "BtnCoin", "btn_gold", kButtonSize, {0, kFirstButtonY},
                                   "coin_icon", L::kDarkTextColor);
    m_btnCoin = coin.button;
    m_textCoinPrice = coin.text;
    m_imgCoinIcon = coin.icon;
    m_textCoinPrice->SetText(TranslateManager::Instance().FormatNumber(kContinueCoin));

    L::Button ad = L::WideButton(panel, "BtnAD", "btn_green", kButtonSize,
                                 {0, kFirstButtonY - kButtonStep}, "icon_ad_video");
    m_btnAD = ad.button;
    m_textAD = ad.text;
    m_imgADIcon = ad.icon;

    m_btnNo = panel->AddChild<UIButton>("BtnNo");
    m_btnNo->SetSprite("btn_close");
    m_btnNo->SetSize({72, 72});
    m_btnNo->SetAnchoredPosition({300 - 34, kPanelHeight * 0.5f - 34});

    // Everything hangs from the panel's top edge, so the panel can lose the height of an
    // offer that is not shown without moving what stays.
    for (size_t i = 0; i < panel->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(panel->GetChild(i));
        if (!child) continue;
        Vector2 p = child->anchoredPosition();
        child->anchorMin = child->anchorMax = {0.5f, 1.0f};
        child->SetAnchoredPosition({p.x, p.y - kPanelHeight * 0.5f});
    }
    panel->pivot = {0.5f, 1.0f};
    m_panel = panel;
}

void UIPopupContinue::OnActivate() {
    GamePopupsSound::SetForceMute(true);
    IngameData& game = DataManager::ingame();
    Data& data = DataManager::data();
    game.isPause = true;
    m_clickType = CLICK_TYPE::NO;

    m_btnCoin->SetActive(!game.isRetryCoin);
    m_btnAD->SetActive(!game.isRetryAD);
    // The offers that remain stack from the top, so a single one does not leave a hole.
    float y = kFirstButtonY - kPanelHeight * 0.5f;
    int hidden = 0;
    for (UIButton* b : {m_btnCoin, m_btnAD}) {
        if (!b->activeSelf()) {
            ++hidden;
            continue;
        }
        b->SetAnchoredPosition({0, y});
        y -= kButtonStep;
    }
    const float height = kPanelHeight - kButtonStep * static_cast<float>(hidden);
    m_panel->SetSize({m_panel->sizeDelta.x, height});
    m_panel->SetAnchoredPosition({0, height * 0.5f + kPanelCentreY});

    const TranslateManager& tm = TranslateManager::Instance();
    m_textBest->SetText(tm.GetTranslateText("normal003"));
    m_textScore->SetText(tm.GetTranslateText("normal004"));
    m_textBestValue->SetText(tm.FormatNumber(data.bestScore()));
    m_textScoreValue->SetText(tm.FormatNumber(game.score));
    L::EnsureCoin(m_coin, m_transRootCoin);
    // The question is a text of its own: languages differ in its marks, spacing and grammar.
    m_textTitle->SetText(tm.GetTranslateText("normal210"));
    m_textAD->SetText(tm.GetTranslateText("normal212"));

    StopRoutine(m_layoutRoutine);
    m_layoutRoutine = StartRoutine(LayoutNextFrame());
    PopupBaseAnimation::OnActivate();
}

// One frame later the texts have been measured: each label and its value, and each button's
// text and icon, are centred as a pair.
Routine UIPopupContinue::LayoutNextFrame() {
    co_await NextFrame{};
    auto pair = [](UIText* label, UIText* value) {
        float wl = L::FittedWidth(label), wv = L::FittedWidth(value);
        label->SetAnchoredPosition({-wv * 0.5f - kPairGap, label->anchoredPosition().y});
        value->SetAnchoredPosition({wl * 0.5f + kPairGap, value->anchoredPosition().y});
    };
    pair(m_textBest, m_textBestValue);
    pair(m_textScore, m_textScoreValue);

    float adIcon = m_imgADIcon->rect().width;
    m_textAD->SetAnchoredPosition({-adIcon * 0.5f - kIconGap, m_textAD->anchoredPosition().y});
    m_imgADIcon->SetAnchoredPosition(
        {L::FittedWidth(m_textAD) * 0.5f + kIconGap, m_imgADIcon->anchoredPosition().y});

    float coinIcon = m_imgCoinIcon->rect().width;
    m_imgCoinIcon->SetAnchoredPosition(
        {-L::FittedWidth(m_textCoinPrice) * 0.5f - kIconGap, m_imgCoinIcon->anchoredPosition().y});
    m_textCoinPrice->SetAnchoredPosition(
        {coinIcon * 0.5f + kIconGap, m_textCoinPrice->anchoredPosition().y});
}

void UIPopupContinue::AddButtonEvent() {
    m_btnCoin->onClick.Add([this] { OnClickCoin(); }, this);
    m_btnAD->onClick.Add([this] { OnClickAD(); }, this);
    m_btnNo->onClick.Add([this] { OnClickNo(); }, this);
}

void UIPopupContinue::RemoveButtonEvent() {
    m_btnCoin->onClick.Remove(this);
    m_btnAD->onClick.Remove(this);
    m_btnNo->onClick.Remove(this);
}

void UIPopupContinue::OnClickCoin() {
    GamePopupsSound::PlayButton();
    m_clickType = CLICK_TYPE::OK;
    Data& data = DataManager::data();
    if (!data.SpendCoin(kContinueCoin)) {
        UIManager::Instance()->OpenPopup<UIPopupShop>();
        return;
    }
    data.AddUICoin(-kContinueCoin);
    DataManager::ingame().isRetryCoin = true;
    Close();
}

void UIPopupContinue::OnClickAD() {
    GamePopupsSound::PlayButton();
    m_clickType = CLICK_TYPE::OK;
    // The reward arrives from the ad's queue, possibly after this popup went away.
    NodeRef self(this);
    RewardVideo::Show(this, [self] {
        if (auto* popup = static_cast<UIPopupContinue*>(self.get())) popup->OnRewarded();
    });
}

// A reward earned while the popup is still up always continues, even if a close had begun.
void UIPopupContinue::OnRewarded() {
    if (!isEnabled()) return;
    DataManager::ingame().isRetryAD = true;
    m_clickType = CLICK_TYPE::OK;
    Close();
}

void UIPopupContinue::OnClickNo() {
    GamePopupsSound::PlayButton();
    m_clickType = CLICK_TYPE::NO;
    Close();
}

void UIPopupContinue::AndroidBackKey() {
    if (IsOpenComplete()) OnClickNo();
}

void UIPopupContinue::OnCompleteCloseAniamtion() {
    IngameData& game = DataManager::ingame();
    if (m_clickType == CLICK_TYPE::OK) {
        GamePopupsSound::SetForceMute(false);
        game.SetState(GAME_STATE::RETRY);
    } else {
        // The result popup lifts the mute.
        game.SetState(GAME_STATE::END);
    }
    PopupBaseAnimation::OnCompleteCloseAniamtion();
}

void UIPopupContinue::OnDeactivate() {
    DataManager::ingame().isPause = false;
    PopupBaseAnimation::OnDeactivate();
}
