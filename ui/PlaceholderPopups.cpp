/*
 * Builds plain popups in code and opens popups by template name. The two register calls install
 * factories, and OpenByName reuses a popup cached by UIManager or loads one, then activates it and
 * sets the shared backdrop. Closing from the button or the back key takes one path back to
 * UIManager.
 */
#include "ui/PlaceholderPopups.h"

#include <memory>

#include "board/SfxHook.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/UIManager.h"

PlaceholderPopups::Popup::Popup(std::string name) : PopupBase(std::move(name)) {
    Stretch();
    auto* panel = AddChild<UIImage>("Panel");
    panel->SetSprite("popup_panel");
    panel->type = UIImage::Type::Sliced;
    panel->SetSize({560, 420});
    panel->raycastTarget = true;

    m_textTitle = panel->AddChild<UIText>("TextTitle");
    m_textTitle->SetSize({500, 80});
    m_textTitle->SetAnchoredPosition({0, 40});
    m_textTitle->alignment = TextAnchor::MiddleCenter;
    m_textTitle->SetFontSize(34);
    m_textTitle->wrap = false;
    // The constructor argument was moved into the base, so the title is read back through the
    // accessor.
    m_textTitle->SetText(this->name());

    m_btnClose = panel->AddChild<UIButton>("BtnClose");
    m_btnClose->SetSprite("btn_close");
    m_btnClose->SetSize({72, 72});
    m_btnClose->SetAnchoredPosition({0, -110});
}

void PlaceholderPopups::Popup::OnEnable() {
    // The owner passed as the second argument is the key OnDisable removes by, which keeps
    // repeated openings from stacking handlers.
    if (m_btnClose) m_btnClose->onClick.Add([this] { AndroidBackKey(); }, this);
}

void PlaceholderPopups::Popup::OnDisable() {
    if (m_btnClose) m_btnClose->onClick.Remove(this);
}

void PlaceholderPopups::Popup::AndroidBackKey() {
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::BUTTON);
    UIManager::Instance()->ClosePopup(this);
}

// An existing template wins, so real popups must register before this runs.
void PlaceholderPopups::RegisterIfMissing(std::string_view name) {
    if (Resources::HasTemplate(name)) return;
    std::string n(name);
    // The factory runs later, so it captures an owned string, not the caller's view.
    Resources::RegisterTemplate(n, [n] { return std::make_unique<Popup>(n); });
}

void PlaceholderPopups::RegisterMissing() {
    for (std::string_view n : kNames) RegisterIfMissing(n);
}

// A failed load returns before the active popup or backdrop is touched.
PopupBase* PlaceholderPopups::OpenByName(std::string_view name, float backAlpha,
                                         bool isBackRaycastTarget, bool isBackSort,
                                         bool isBackParticle) {
    UIManager* ui = UIManager::Instance();
    PopupBase* popup = nullptr;
    for (PopupBase* p : ui->cachedPopups())
        if (p->name() == name) popup = p;
    if (!popup) {
        RegisterIfMissing(name);
        popup = ui->GetLoadPopup(name);
        // Found by name at the next opening, whatever its class calls itself.
        if (popup) popup->SetName(std::string(name));
    }
    if (!popup) {
        Debug::LogError("Open Popup Fail");
        return nullptr;
    }
    // What UIManager::OpenPopup does for a popup it knows by class.
    ui->SetActivePopup(popup);
    ui->SetBackRaycastTarget(isBackRaycastTarget);
    ui->SetBackTransparent(backAlpha);
    ui->SetBackParticle(isBackParticle);
    if (isBackSort) ui->SetPopupBack();
    // Listeners are told last, once the popup and backdrop are set.
    ui->m_eventChangeUI.Invoke();
    return popup;
}
