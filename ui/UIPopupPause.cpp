/*
 * Holds the game paused from OnActivate to OnDeactivate and offers the sound switches, restart and
 * ways into other popups. The constructor builds the nodes without sprites on the two switches;
 * SetSwitchImage picks those from the saved settings at opening, after a click and on regaining
 * focus. Popups opened from here lie on top while this one stays alive, so it listens for language
 * changes and redraws its switches when it is uncovered. The native ad is borrowed on opening and
 * handed back on deactivation.
 */
#include "ui/UIPopupPause.h"

#include "ads/UINativeADItem.h"
#include "constellation/UIPopupConstellation.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupSettings.h"

namespace L = GamePopupsLayout;

namespace {
// Five buttons share one row at x = -232, -116, 0, 116 and 232, centred on the panel.
constexpr float kRowY = 62;
constexpr float kRowStep = 116;
}  // namespace

UIPopupPause::UIPopupPause() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_transRootCoin = L::CoinAnchor(this);
    UIImage* panel = L::Panel(this, {620, 460}, {0, 40});
    m_textTitle = L::Title(panel);

    m_btnSFX = panel->AddChild<UIButton>("BtnSFX");
    m_btnSFX->SetSize({110, 110});
    m_btnSFX->SetAnchoredPosition({-2 * kRowStep, kRowY});
    m_btnBGM = panel->AddChild<UIButton>("BtnBGM");
    m_btnBGM->SetSize({110, 110});
    m_btnBGM->SetAnchoredPosition({-kRowStep, kRowY});
    m_btnRestart =
        L::RoundButton(panel, "BtnRestart", "btn_round_blue", "icon_restart", {0, kRowY}).button;
    m_btnConstellation = L::RoundButton(panel, "BtnConstellation", "btn_round_violet",
                                        "icon_constellation", {kRowStep, kRowY})
                             .button;
    m_btnSettings = L::RoundButton(panel, "BtnSettings", "btn_round_grey", "icon_settings",
                                   {2 * kRowStep, kRowY})
                        .button;

    L::Button cont =
        L::WideButton(panel, "BtnContinue", "btn_green", {440, 112}, {0, -110}, "icon_play");
    m_btnContinue = cont.button;
    m_textContinue = cont.text;

    // A plain empty node: it only marks the place and size the native ad is put into when the
    // popup opens.
    auto* native = AddChild<RectTransform>("RootNative");
    native->SetSize({640, 300});
    native->SetAnchoredPosition({0, -365});
    m_transRootNative = native;
}

void UIPopupPause::LoadSprites() {
    // One sprite stands for all four, since they are fetched together. The texture is tested as
    // well as the pointer, so a sprite that has lost its texture leads to a fresh lookup.
    if (m_spriteSFXEnable && m_spriteSFXEnable->texture) return;
    m_spriteSFXEnable = SpriteLibrary::Get("btn_sfx_on");
    m_spriteSFXDisable = SpriteLibrary::Get("btn_sfx_off");
    m_spriteBGMEnable = SpriteLibrary::Get("btn_bgm_on");
    m_spriteBGMDisable = SpriteLibrary::Get("btn_bgm_off");
}

void UIPopupPause::OnActivate() {
    // Cleared in OnDeactivate and not in the click handlers, so continue, restart and the back key
    // need no unpausing of their own.
    DataManager::ingame().isPause = true;
    L::EnsureCoin(m_coin, m_transRootCoin);
    // Take may give no item; the popup then opens without an ad, and the focus handlers skip it.
    if (UINativeADItem* item = UINativeADItem::Take(m_nativeItem, m_transRootNative))
        item->SetData(true, AdEnums::NATIVE_TYPE::NORMAL);
    SetSwitchImage();
    SetTexts();
    PopupBaseAnimation::OnActivate();
}

void UIPopupPause::SetTexts() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal006"));
    m_textContinue->SetText(tm.GetTranslateText("normal007"));
}

// On top; the pause stays below, and shows what changed there when the settings close.
void UIPopupPause::OnClickSettings() {
    GamePopupsSound::PlayButton();
    UIManager::Instance()->OpenPopup<UIPopupSettings>();
}

void UIPopupPause::SetSwitchImage() {
    LoadSprites();
    const Data& data = DataManager::data();
    m_btnSFX->sprite = data.isSFXOn() ? m_spriteSFXEnable : m_spriteSFXDisable;
    m_btnBGM->sprite = data.isBGMOn() ? m_spriteBGMEnable : m_spriteBGMDisable;
    // Must follow the sprite change, because the size is taken from the picture just assigned. It
    // replaces the 110 by 110 set in the constructor.
    m_btnSFX->SetNativeSize();
    m_btnBGM->SetNativeSize();
}

void UIPopupPause::AddButtonEvent() {
    m_btnSFX->onClick.Add([this] { OnClickSFX(); }, this);
    m_btnBGM->onClick.Add([this] { OnClickBGM(); }, this);
    m_btnRestart->onClick.Add([this] { OnClickRestart(); }, this);
    m_btnConstellation->onClick.Add([this] { OnClickConstellation(); }, this);
    m_btnContinue->onClick.Add([this] { OnClickContinue(); }, this);
    m_btnSettings->onClick.Add([this] { OnClickSettings(); }, this);
    // The language can change while this popup lies open under another one, and OnActivate does
    // not run again for that.
    TranslateManager::eventChangeLanguage().Add([this] { SetTexts(); }, this);
}

void UIPopupPause::RemoveButtonEvent() {
    for (UIButton* b :
         {m_btnSFX, m_btnBGM, m_btnRestart, m_btnConstellation, m_btnContinue, m_btnSettings})
        b->onClick.Remove(this);
    TranslateManager::eventChangeLanguage().Remove(this);
}

void UIPopupPause::OnClickSFX() {
    GamePopupsSound::PlayButton();
    Data& data = DataManager::data();
    // With an argument isSFXOn sets the value, without one it reads it. The button sound is
    // requested before the flip, while the old setting still holds.
    data.isSFXOn(!data.isSFXOn());
    SetSwitchImage();
}

void UIPopupPause::OnClickBGM() {
    GamePopupsSound::PlayButton();
    Data& data = DataManager::data();
    data.isBGMOn(!data.isBGMOn());
    SetSwitchImage();
}

void UIPopupPause::OnClickRestart() {
    GamePopupsSound::PlayButton();
    // The state changes before the closing starts, while isPause stays set until OnDeactivate.
    DataManager::ingame().SetState(GAME_STATE::NEW_GAME);
    Close();
}

void UIPopupPause::OnClickConstellation() {
    GamePopupsSound::PlayButton();
    UIManager::Instance()->OpenPopup<UIPopupConstellation>();
}

void UIPopupPause::OnClickContinue() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupPause::AndroidBackKey() {
    // Back counts as continue, with the same sound, but not before the open animation is done.
    if (IsOpenComplete()) OnClickContinue();
}

void UIPopupPause::OnDeactivate() {
    DataManager::ingame().isPause = false;
    UINativeADItem::GiveBack(m_nativeItem);
    PopupBaseAnimation::OnDeactivate();
}

// A focus that comes before the first SetSwitchImage finds no sprite on the switch and leaves the
// images to OnActivate.
void UIPopupPause::OnFocus() {
    // The switches may have changed in the settings above.
    if (m_btnSFX->sprite) SetSwitchImage();
    if (m_nativeItem) m_nativeItem->SetFocusing(true);
}

void UIPopupPause::OnDefocus() {
    if (m_nativeItem) m_nativeItem->SetFocusing(false);
}
