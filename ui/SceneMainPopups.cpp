/*
 * Builds a two-button question panel in code and keeps the shared ingame pause flag set from
 * activation to deactivation. The constructor only lays out widgets; the texts are looked up at
 * each activation, and the click handlers come and go through AddButtonEvent and
 * RemoveButtonEvent. The No button and the back key share one path that closes the popup, while
 * Yes asks the application to quit.
 */
#include "ui/SceneMainPopups.h"

#include <memory>

#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "services/SoundManager.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

namespace {

constexpr Color kTitleColor = Color::FromRGBA8(0xf6, 0xe7, 0xb8);
constexpr Color kTextColor = Color::FromRGBA8(0xdc, 0xe4, 0xff);

UIText* AddText(RectTransform* parent, const char* name, Vector2 size, Vector2 pos, int fontSize,
                Color color) {
    auto* t = parent->AddChild<UIText>(name);
    t->SetSize(size);
    t->SetAnchoredPosition(pos);
    t->alignment = TextAnchor::MiddleCenter;
    t->SetFontSize(fontSize);
    t->color = color;
    return t;
}

// The label is handed back through the last argument, which is written without a test and so must
// not be null. The text stays on one line and shrinks from size 34 down to 18 when a translation
// is too long for the 210-unit box.
UIButton* AddButton(RectTransform* parent, const char* name, const char* sprite, Vector2 pos,
                    UIText** label) {
    auto* b = parent->AddChild<UIButton>(name);
    b->SetSprite(sprite);
    b->type = UIImage::Type::Sliced;
    b->SetSize({230, 92});
    b->SetAnchoredPosition(pos);
    *label = AddText(b, "Text", {210, 80}, {0, 4}, 34, Color::white());
    (*label)->wrap = false;
    (*label)->resizeTextForBestFit = true;
    (*label)->resizeTextMinSize = 18;
    (*label)->resizeTextMaxSize = 34;
    return b;
}

std::string Text(std::string_view key) {
    return TranslateManager::Instance().GetTranslateText(key);
}

void PlayButton() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
}

}  // namespace

SceneMainExitPopup::SceneMainExitPopup() : PopupBaseAnimation(std::string(ClassName)) {
    Stretch();
    auto* panel = AddChild<UIImage>("Panel");
    panel->SetSprite("popup_panel");
    panel->type = UIImage::Type::Sliced;
    panel->SetSize({600, 460});
    panel->raycastTarget = true;

    auto* ribbon = panel->AddChild<UIImage>("Title");
    ribbon->SetSprite("popup_title");
    ribbon->type = UIImage::Type::Sliced;
    ribbon->SetSize({420, 92});
    // The panel's top edge is 230 above its centre; the ribbon spans 172 to 264, so it straddles
    // that edge.
    ribbon->SetAnchoredPosition({0, 218});
    m_textTitle = AddText(ribbon, "TextTitle", {390, 80}, {0, 4}, 40, kTitleColor);
    m_textTitle->wrap = false;
    m_textTitle->resizeTextForBestFit = true;
    m_textTitle->resizeTextMinSize = 20;
    m_textTitle->resizeTextMaxSize = 40;

    m_textExplain = AddText(panel, "TextExplain", {520, 170}, {0, 40}, 32, kTextColor);
    m_textExplain->resizeTextForBestFit = true;
    m_textExplain->resizeTextMinSize = 18;
    m_textExplain->resizeTextMaxSize = 32;

    // At 230 wide and centred 135 from the middle, each button spans 20 to 250, which leaves a gap
    // of 40 between them.
    m_btnYes = AddButton(panel, "BtnYes", "btn_coral", {-135, -140}, &m_textYes);
    m_btnNo = AddButton(panel, "BtnNo", "btn_blue", {135, -140}, &m_textNo);
}

void SceneMainExitPopup::RegisterIfMissing() {
    // A template already there wins, so this has to run after the registration it gives way to.
    if (Resources::HasTemplate(ClassName)) return;
    Resources::RegisterTemplate(std::string(ClassName),
                                [] { return std::make_unique<SceneMainExitPopup>(); });
}

void SceneMainExitPopup::OnActivate() {
    DataManager::ingame().isPause = true;
    // Looked up here and not in the constructor, so a language change shows the next time the
    // popup opens.
    m_textTitle->SetText(Text("normal017"));
    m_textExplain->SetText(Text("normal018"));
    m_textYes->SetText(Text("normal019"));
    m_textNo->SetText(Text("normal020"));
    PopupBaseAnimation::OnActivate();
}

void SceneMainExitPopup::OnDeactivate() {
    // The flag is assigned, not counted: it becomes false whatever it was before the popup opened.
    DataManager::ingame().isPause = false;
    PopupBaseAnimation::OnDeactivate();
}

void SceneMainExitPopup::AddButtonEvent() {
    m_btnYes->onClick.Add([this] { OnClickYes(); }, this);
    m_btnNo->onClick.Add([this] { OnClickNo(); }, this);
}

void SceneMainExitPopup::RemoveButtonEvent() {
    // The handlers capture this popup and were added with it as their key, so the same key takes
    // them off.
    m_btnYes->onClick.Remove(this);
    m_btnNo->onClick.Remove(this);
}

void SceneMainExitPopup::AndroidBackKey() {
    // A back press during the opening is dropped, so the popup cannot start closing before it is
    // fully open.
    if (IsOpenComplete()) OnClickNo();
}

void SceneMainExitPopup::OnClickYes() {
    PlayButton();
    // Nothing is saved here; SceneMain does that from its onQuit handler, except while the
    // tutorial is unfinished.
    Application::Quit();
}

void SceneMainExitPopup::OnClickNo() {
    PlayButton();
    Close();
}
