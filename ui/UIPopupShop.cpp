/*
 * Runs the coin screen from the rewarded video to the coins landing in the counter. The balance is
 * raised in one step when the reward arrives, while the displayed count is tracked apart from it
 * and follows through flying coins. MoveCoin() launches those one by one and keeps the part not
 * yet launched in m_unlaunchedCoin, which OnDeactivate() pays into the display if the popup closes
 * early. The pause flag is raised on activation and on focus, and cleared on deactivation.
 */
#include "ui/UIPopupShop.h"

#include "ads/AdManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderDevice.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UICoin.h"
#include "ui/UICoinFlight.h"
#include "ui/UIManager.h"
#include "ui/UIPopupNoticeNoAD.h"

namespace L = GamePopupsLayout;

UIPopupShop::UIPopupShop() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_transRootCoin = L::CoinAnchor(this);
    UIImage* panel = L::Panel(this, {600, 640}, {0, 0});
    m_textTitle = L::Title(panel);

    m_btnClose = panel->AddChild<UIButton>("BtnClose");
    m_btnClose->SetSprite("btn_close");
    m_btnClose->SetSize({72, 72});
    m_btnClose->SetAnchoredPosition({262, 282});

    auto* chest = panel->AddChild<UIImage>("ImageCoins");
    chest->SetSprite("coin_three_large");
    chest->preserveAspect = true;
    chest->SetSize({200, 200});
    chest->SetAnchoredPosition({0, 90});
    auto* amount = L::Text(panel, "TextAmount", {400, 70}, {0, -55}, 48, L::kGoldColor, false);
    // Fixed text, so a change to kFreeCoin has to be made here as well.
    amount->SetText("+300");

    L::Button ad = L::WideButton(panel, "BtnShowAD", "btn_gold", {440, 130}, {0, -200},
                                 "icon_ad_video", L::kDarkTextColor);
    m_btnShowAD = ad.button;
    m_textFree = ad.text;

    // The flight layer covers the popup, in the panel's units.
    m_transRootEffectCoin = AddChild<RectTransform>("RootEffectCoin");
    m_transRootEffectCoin->Stretch();
    // Two overlapping flights and the sparkle.
    m_transRootEffectCoin->ReserveChildren(UICoinFlight::kCoinCount * 2 + 1);
    m_objCoinParticle = m_transRootEffectCoin->AddChild<ParticleSystem>("CoinParticle");
    m_objCoinParticle->space = DrawSpace::UI;
    m_objCoinParticle->count = 18;
    m_objCoinParticle->lifetimeMin = 0.4f;
    m_objCoinParticle->lifetimeMax = 0.8f;
    m_objCoinParticle->speedMin = 80;
    m_objCoinParticle->speedMax = 240;
    m_objCoinParticle->startSize = 14;
    m_objCoinParticle->endSize = 2;
    m_objCoinParticle->startColor = Color::FromRGBA8(0xff, 0xe2, 0x8a, 0xff);
    m_objCoinParticle->endColor = {1.0f, 0.85f, 0.4f, 0.0f};
    // Unscaled time lets the sparkle play even when the time scale is zero.
    m_objCoinParticle->useUnscaledTime = true;
    m_objCoinParticle->SetActive(false);
}

void UIPopupShop::SetCoin() {
    // Runs on activation and again on every coin display event, so a counter already in place is
    // left alone. If none could be made yet, the next event tries again.
    if (m_coin) return;
    L::EnsureCoin(m_coin, m_transRootCoin);
    if (m_coin) m_coin->SetActiveShopButton(false);
}

void UIPopupShop::OnActivate() {
    // The sprite is fetched on first activation rather than in the constructor, and only when a
    // render device exists, so the popup can also be built and opened without one.
    if (!m_objCoinParticle->sprite && RenderDevice::Get())
        m_objCoinParticle->sprite = SpriteLibrary::Get("particle_spark");
    m_objCoinParticle->SetActive(false);
    DataManager::data().eventChangeUICoin.Add([this] { SetCoin(); }, this);
    SetCoin();
    UICoinFlight::Prewarm(2);
    DataManager::ingame().isPause = true;
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal015"));
    m_textFree->SetText(tm.GetTranslateText("normal016"));
    PopupBaseAnimation::OnActivate();
}

void UIPopupShop::OnFocus() {
    DataManager::ingame().isPause = true;
}

void UIPopupShop::OnDeactivate() {
    Data& data = DataManager::data();
    // Unsubscribed before the payout below, so a display event it raises no longer reaches
    // SetCoin().
    data.eventChangeUICoin.Remove(this);
    // Pays the display for coins that never took off. If kCoinCount were 10, a 300 coin reward
    // would fly as 30 each, and closing after four launches would hand over 180. The field is then
    // zeroed so the next close does not pay it again.
    if (m_unlaunchedCoin > 0) data.AddUICoin(m_unlaunchedCoin);
    m_unlaunchedCoin = 0;
    DataManager::ingame().isPause = false;
    PopupBaseAnimation::OnDeactivate();
}

void UIPopupShop::AddButtonEvent() {
    m_btnClose->onClick.Add([this] { OnClickClose(); }, this);
    m_btnShowAD->onClick.Add([this] { OnClikShowAD(); }, this);
}

void UIPopupShop::RemoveButtonEvent() {
    m_btnClose->onClick.Remove(this);
    m_btnShowAD->onClick.Remove(this);
}

void UIPopupShop::OnClickClose() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupShop::AndroidBackKey() {
    if (!IsOpenComplete()) return;
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupShop::OnClikShowAD() {
    GamePopupsSound::PlayButton();
    AdManager* ads = AdManager::Instance();
    if (ads->GetRewardState(AdManager::REWARD_AD_TYPE::NORMAL) !=
        AdManager::REWARD_AD_STATE::LOAD_SUCCESS) {
        UIManager::Instance()->OpenPopup<UIPopupNoticeNoAD>();
        return;
    }
    // The video can outlast this popup, so the callback holds a NodeRef instead of a bare pointer
    // and does nothing here once the node is gone.
    ads->ShowReward(AdManager::REWARD_AD_TYPE::NORMAL, nullptr, nullptr, [ref = NodeRef(this)] {
        if (auto* self = static_cast<UIPopupShop*>(ref.get())) self->CallbackRewardSuccess();
    });
}

void UIPopupShop::CallbackRewardSuccess() {
    Data& data = DataManager::data();
    data.AddCoin(kFreeCoin);
    // A reward that arrives after the popup closed is paid in full and shown at once.
    if (!isEnabled()) {
        data.AddUICoin(kFreeCoin);
        return;
    }
    StartRoutine(MoveCoin(kFreeCoinPosition, kFreeCoin));
}

Routine UIPopupShop::MoveCoin(size_t index, int32_t coinCount) {
    m_objCoinParticle->SetActive(false);
    // Integer division, so coinCount should be a multiple of kCoinCount. A remainder would be in
    // neither the flight nor m_unlaunchedCoin, and the display would lag the balance by it.
    const int32_t coinValue = coinCount / UICoinFlight::kCoinCount;
    // Added rather than assigned, because a second reward can start a flight while an earlier one
    // is still launching.
    m_unlaunchedCoin += coinValue * UICoinFlight::kCoinCount;
    for (int32_t i = 0; i < UICoinFlight::kCoinCount; ++i) {
        // Taken off before the launch, so a coin in the air is not also paid by OnDeactivate().
        m_unlaunchedCoin -= coinValue;
        SendCoin(m_arrayCoinEffectPosition[index], coinValue, i == UICoinFlight::kCoinCount - 1);
        co_await WaitSeconds{UICoinFlight::kLaunchInterval};
    }
    co_await WaitSeconds{kSettleSeconds};
}

void UIPopupShop::SendCoin(Vector3 from, int32_t coin, bool isLast) {
    // The target is worked out for each coin in the space of the effect layer, the same space the
    // start points use.
    Vector3 to = UICoinFlight::IconPosition(m_coin, m_transRootEffectCoin);
    UICoinFlight::SendCoin(m_transRootEffectCoin, from, to,
                           UICoinFlight::GetBezierControl(from, to, false), kFlightTime,
                           Vector3::one(), coin, isLast, &UIPopupShop::OnCoinArrive, this);
}

void UIPopupShop::OnCoinArrive(Node* owner, UICoinItem* coin) {
    auto* self = static_cast<UIPopupShop*>(owner);
    // Read before Land() takes the coin over, so the test below does not depend on what state it
    // leaves the coin in.
    const bool isLast = coin->isLast;
    UICoinFlight::Land(coin);
    if (isLast) {
        self->m_objCoinParticle->SetLocalPosition(
            UICoinFlight::IconPosition(self->m_coin, self->m_transRootEffectCoin));
        // Switching off and on restarts the burst even if the sparkle of an overlapping flight is
        // still active.
        self->m_objCoinParticle->SetActive(false);
        self->m_objCoinParticle->SetActive(true);
    }
}
