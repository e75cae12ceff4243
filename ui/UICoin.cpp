#include "ui/UICoin.h"

#include <fmt/format.h>

#include "core/CoreLink.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "util/NumberFormat.h"

void UICoin::OnEnable() {
    DataManager::data().eventChangeUICoin.Add([this] { SetCoin(); }, this);
    // The event reports only later changes, so the current count is written once by hand.
    SetCoin();
    if (m_btnShop) m_btnShop->onClick.Add([this] { OnClickShop(); }, this);
    SetShown(true);
}

UICoin::~UICoin() {
    // A scene torn down without switching its nodes off still leaves the count right.
    if (m_shown) --s_shownCount;
}

void UICoin::SetShown(bool shown) {
    if (m_shown == shown) return;
    m_shown = shown;
    // The total is updated before the event, so listeners that read shownCount() see the new
    // value.
    s_shownCount += shown ? 1 : -1;
    eventChangeShown().Invoke();
}

void UICoin::OnDisable() {
    DataManager::data().eventChangeUICoin.Remove(this);
    if (m_btnShop) m_btnShop->onClick.Remove(this);
    m_centerRoutine = RoutineHandle();
    SetShown(false);
}

void UICoin::SetActiveShopButton(bool isActive) {
    if (m_btnShop) m_btnShop->SetActive(isActive);
}

void UICoin::SetCoin() {
    if (m_textCoin) {
        char buf[NumberFormat::kMaxLength];
        m_textCoin->SetText(
            TranslateManager::Instance().WriteNumber(DataManager::data().uiCoin(), buf));
    }
    // Several landings in one frame leave one re-centring for the next frame.
    StopRoutine(m_centerRoutine);
    if (isEnabled()) m_centerRoutine = StartRoutine(CenterNextFrame());
}

// With centre pivots, an icon 40 wide and a number 60 wide go to x -33 and 23. They span -53 to
// -13 and -7 to 53, a centred pair with twice kGap between.
Routine UICoin::CenterNextFrame() {
    co_await NextFrame{};
    if (!m_textCoin || !m_recttransCoin) co_return;
    float iconWidth = m_recttransCoin->rect().width;
    m_textCoin->SetLocalPosition({iconWidth * 0.5f + kGap, 0, 0});
    m_recttransCoin->SetLocalPosition({-(m_textCoin->preferredWidth() * 0.5f + kGap), 0, 0});
}

void UICoin::OnClickShop() {
    CoreLink::PlaySFX(SfxType::BUTTON);
    // The shop is a screen above the counter's layer: opened by its template name.
    UIManager::Instance()->OpenPopup("UIPopupShop", 1.0f, true, true, true);
}
