/*
 * Shows two long texts with a required check box each, two optional boxes, and the buttons that
 * lead on. BuildScene makes both text sections with one helper, and OnActivate loads the texts,
 * sizes the scroll contents to them, unticks everything and attaches the listeners. The toggles
 * hold the answers: each change runs RefreshStart, which opens or blocks the start button. Both
 * OnClickStart and OnClickAgreeAll end in Close, which stores the optional answers and changes the
 * scene once per activation.
 */
#include "ui/SceneTermKR.h"

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollArea.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "services/PrivacyChoices.h"
#include "services/SoundManager.h"
#include "ui/ConsentLayout.h"
#include "ui/GamePopupsLayout.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

namespace L = GamePopupsLayout;

namespace {
// The visible part of a scroll box. The frame around it is 12 larger each way, a border of 6 per
// side, and the text column of 600 is 20 narrower than the box.
constexpr Vector2 kScrollSize{620, 240};

// A heading, a scroll box with its text, and the check box below it; answers the parts.
struct Section {
    // Plain pointers into the panel's tree: the struct only carries them to BuildScene and owns
    // nothing.
    UIText* title;
    UIScrollArea* scroll;
    RectTransform* content;
    UIText* text;
    ConsentLayout::CheckBox check;
};
// Stacks the parts downwards from `top`. With top 480 the frame's centre lands at 480 - 46 - 120 =
// 314 and the check box at 480 - 46 - 240 - 46 = 148; with top 80 they land at -86 and -252, just
// above the first optional box at -320. A change to kScrollSize.y moves these but not the optional
// boxes or the buttons, which have fixed positions.
Section MakeSection(Node* panel, std::string_view name, float top) {
    Section s{};
    s.title =
        L::Text(panel, std::string(name) + "Title", {620, 48}, {0, top}, 30, L::kGoldColor, false);
    auto* frame = panel->AddChild<UIImage>(std::string(name) + "Frame");
    frame->SetSprite("panel_inset");
    frame->type = UIImage::Type::Sliced;
    frame->SetSize(kScrollSize + Vector2{12, 12});
    frame->SetAnchoredPosition({0, top - 46 - kScrollSize.y * 0.5f});
    s.scroll = frame->AddChild<UIScrollArea>(std::string(name) + "Scroll");
    s.scroll->SetSize(kScrollSize);
    s.content = s.scroll->AddChild<RectTransform>("Content");
    // Anchored to the middle of the scroll area's top edge, the point FitContent's position {0, 0}
    // is measured from.
    s.content->SetAnchor({0.5f, 1});
    // The height is provisional: FitContent replaces it once the text is known.
    s.content->SetSize({SceneTermKR::kTextWidth, kScrollSize.y});
    s.scroll->content = s.content;
    s.text = s.content->AddChild<UIText>("Text");
    // The text fills its content node, so resizing the content in FitContent resizes the text with
    // it.
    s.text->Stretch();
    s.text->SetFontSize(22);
    s.text->color = L::kTextColor;
    s.text->alignment = TextAnchor::UpperLeft;
    s.check = ConsentLayout::MakeCheckBox(panel, std::string(name) + "Toggle",
                                          {-290, top - 46 - kScrollSize.y - 46}, 540);
    return s;
}
}  // namespace

std::unique_ptr<Node> SceneTermKR::BuildScene() {
    auto root = std::make_unique<SceneTermKR>();
    SceneTermKR* s = root.get();
    Node* canvas = ConsentLayout::Screen(s);
    UIImage* panel = L::Panel(canvas, {680, 1120}, {0, -20});
    s->m_textTitle = L::Title(panel, 480);

    Section personal = MakeSection(panel, "Personal", 480);
    Section term = MakeSection(panel, "Term", 80);
    s->m_textPersonalTitle = personal.title;
    s->m_textTermTitle = term.title;
    s->m_scrollPersonal = personal.scroll;
    s->m_scrollTerm = term.scroll;
    s->m_rectPersonal = personal.content;
    s->m_rectTerm = term.content;
    s->m_textPersonal = personal.text;
    s->m_textUsed = term.text;
    s->m_togglePersonal = personal.check.toggle;
    s->m_toggleUsed = term.check.toggle;
    s->m_textPersonalAgree = personal.check.label;
    s->m_textUsedAgree = term.check.label;

    // The optional items: refusing them does not stop the game.
    ConsentLayout::CheckBox adsId =
        ConsentLayout::MakeCheckBox(panel, "ToggleAdsId", {-290, -320}, 540);
    s->m_toggleAdsId = adsId.toggle;
    s->m_textAdsId = adsId.label;
    ConsentLayout::CheckBox statistics =
        ConsentLayout::MakeCheckBox(panel, "ToggleStatistics", {-290, -396}, 540);
    s->m_toggleStatistics = statistics.toggle;
    s->m_textStatistics = statistics.label;

    L::Button all = L::WideButton(panel, "BtnAgreeAll", "btn_green", {340, 96}, {-155, -492});
    s->m_btnAgreeAll = all.button;
    s->m_textAgreeAll = all.text;
    L::Button start = L::WideButton(panel, "BtnStart", "btn_blue", {280, 96}, {175, -492});
    s->m_btnStart = start.button;
    s->m_textStart = start.text;
    return root;
}

std::string SceneTermKR::LoadTerms(std::string_view path) {
    // A resource that is missing and one that is there but empty are treated alike: both give the
    // translated notice.
    if (auto text = Resources::LoadText(path); text && !text->empty()) return *text;
    // Logged by Resources; the player can still read why the box is empty and go on.
    return TranslateManager::Instance().GetTranslateText("normal129");
}

// Call it after SetText, because the height comes from the text as it is now. The content is
// resized and put back to its start before Clamp, so that the scroll area works with the new
// height and not the old one.
void SceneTermKR::FitContent(UIText* text, RectTransform* content, UIScrollArea* scroll) {
    content->SetSize({kTextWidth, text->preferredHeight()});
    content->SetAnchoredPosition({0, 0});
    scroll->Clamp();
}

void SceneTermKR::OnActivate() {
    m_isClosing = false;
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal120"));
    m_textPersonalTitle->SetText(tm.GetTranslateText("normal121"));
    m_textTermTitle->SetText(tm.GetTranslateText("normal122"));
    m_textPersonalAgree->SetText(tm.GetTranslateText("normal123"));
    m_textUsedAgree->SetText(tm.GetTranslateText("normal123"));
    m_textAgreeAll->SetText(tm.GetTranslateText("normal124"));
    m_textStart->SetText(tm.GetTranslateText("normal339"));
    m_textAdsId->SetText(tm.GetTranslateText("normal337"));
    m_textStatistics->SetText(tm.GetTranslateText("normal338"));

    m_textPersonal->SetText(LoadTerms("Table/personal"));
    m_textUsed->SetText(LoadTerms("Table/term"));
    FitContent(m_textPersonal, m_rectPersonal, m_scrollPersonal);
    FitContent(m_textUsed, m_rectTerm, m_scrollTerm);

    // Every activation starts with all four boxes empty; no earlier answer is read back.
    m_togglePersonal->SetIsOnWithoutNotify(false);
    m_toggleUsed->SetIsOnWithoutNotify(false);
    m_toggleAdsId->SetIsOnWithoutNotify(false);
    m_toggleStatistics->SetIsOnWithoutNotify(false);
    // Called by hand because the silent resets above notify nobody; it leaves the start button
    // blocked until both required boxes are ticked.
    RefreshStart();
    m_togglePersonal->onValueChanged.Add([this](bool v) { OnValueChanged(v); }, this);
    m_toggleUsed->onValueChanged.Add([this](bool v) { OnValueChanged(v); }, this);
    m_toggleAdsId->onValueChanged.Add([this](bool v) { OnValueChanged(v); }, this);
    m_toggleStatistics->onValueChanged.Add([this](bool v) { OnValueChanged(v); }, this);
    m_btnAgreeAll->onClick.Add([this] { OnClickAgreeAll(); }, this);
    m_btnStart->onClick.Add([this] { OnClickStart(); }, this);
    SceneBase::OnActivate();
}

// Removes by the same `this` key the listeners were added with; the null tests cover a scene that
// BuildScene did not fill.
void SceneTermKR::OnDisable() {
    if (m_togglePersonal) m_togglePersonal->onValueChanged.Remove(this);
    if (m_toggleUsed) m_toggleUsed->onValueChanged.Remove(this);
    if (m_btnAgreeAll) m_btnAgreeAll->onClick.Remove(this);
    for (UIToggle* t : {m_toggleAdsId, m_toggleStatistics})
        if (t) t->onValueChanged.Remove(this);
    if (m_btnStart) m_btnStart->onClick.Remove(this);
}

// The optional boxes come after the required ones, so ticking the required two no longer
// starts the game by itself: the start button does, once both are ticked.
void SceneTermKR::OnValueChanged(bool) {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    RefreshStart();
}

// Looks at the two required boxes only. With both ticked the button can be pressed and is drawn at
// full alpha; with one or none it cannot, and fades to 0.45.
void SceneTermKR::RefreshStart() {
    const bool ready = m_togglePersonal->isOn() && m_toggleUsed->isOn();
    m_btnStart->interactable = ready;
    m_btnStart->color.a = ready ? 1.0f : 0.45f;
}

void SceneTermKR::OnClickStart() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    // Asks the boxes again instead of relying on the button's state, so a direct call with a box
    // unticked does nothing.
    if (m_togglePersonal->isOn() && m_toggleUsed->isOn()) Close();
}

void SceneTermKR::OnClickAgreeAll() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    // Ticked silently, or each box would play the button sound again through OnValueChanged. This
    // has to come before Close, which reads the optional boxes to store them.
    for (UIToggle* t : {m_togglePersonal, m_toggleUsed, m_toggleAdsId, m_toggleStatistics})
        t->SetIsOnWithoutNotify(true);
    Close();
}

bool SceneTermKR::CheckDailyBonus() {
    return SceneDailybonus::CheckDailyBonus();
}

void SceneTermKR::Close() {
    // Both boxes and the button may land in one frame: one scene change.
    if (m_isClosing) return;
    // Set before the answers are stored, so a second call neither stores them again nor starts
    // another fade.
    m_isClosing = true;
    // Only the optional answers are passed on. Close does not test the required boxes itself:
    // OnClickStart checks them first and OnClickAgreeAll ticks them, and any new caller has to do
    // one or the other.
    PrivacyChoices::AgreeKR(m_toggleAdsId->isOn(), m_toggleStatistics->isOn());
    if (CheckDailyBonus())
        UIManager::Instance()->SetSceneWithFade<SceneDailybonus>();
    else
        UIManager::Instance()->SetSceneWithFade<SceneMain>();
}

void RegisterTermKRScene() {
    SceneManager::RegisterScene(std::string(SceneTermKR::SceneName), SceneTermKR::BuildScene);
}
