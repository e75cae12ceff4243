/*
 * Asks for the two privacy answers on one panel and, on a second panel, whether an earlier
 * agreement is to be withdrawn; ShowTerm keeps exactly one of them visible. OnActivate fills in
 * texts, ticks and listeners, and OnDisable takes the listeners off again. The ticks live only in
 * the toggles until Confirm hands them to PrivacyChoices and calls Close, which picks the next
 * scene. m_hadAgreed, read once on activation, decides whether OK leads to the question first, and
 * m_isClosing lets only the first way out through.
 */
#include "ui/SceneTermEU.h"

#include "ads/AdConsent.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/UIToggle.h"
#include "services/PrivacyChoices.h"
#include "services/SoundManager.h"
#include "ui/ConsentLayout.h"
#include "ui/GamePopupsLayout.h"
#include "ui/ResultActions.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

namespace L = GamePopupsLayout;

std::unique_ptr<Node> SceneTermEU::BuildScene() {
    // The scene object is itself the root here; s is a second, non-owning pointer to it, for the
    // members that Node does not have.
    auto root = std::make_unique<SceneTermEU>();
    SceneTermEU* s = root.get();
    Node* canvas = ConsentLayout::Screen(s);

    UIImage* term = L::Panel(canvas, {660, 940}, {0, 0});
    s->m_objTerm = term;
    s->m_textTitle = L::Title(term, 460);
    auto* shield = term->AddChild<UIImage>("ImageIcon");
    shield->SetSprite("icon_star");
    shield->preserveAspect = true;
    shield->SetSize({72, 72});
    shield->color = L::kGoldColor;
    shield->SetAnchoredPosition({0, 340});
    s->m_textTerm = L::Text(term, "TextTerm", {580, 300}, {0, 140}, 26);
    ConsentLayout::CheckBox accept =
        ConsentLayout::MakeCheckBox(term, "ToggleAccept", {-270, -60}, 500);
    s->m_toggleTermAccept = accept.toggle;
    s->m_textAccept = accept.label;
    ConsentLayout::CheckBox statistics =
        ConsentLayout::MakeCheckBox(term, "ToggleStatistics", {-270, -150}, 500);
    s->m_toggleStatistics = statistics.toggle;
    s->m_textStatistics = statistics.label;
    L::Button policy = L::WideButton(term, "BtnPolicy", "btn_blue", {340, 84}, {-130, -330});
    s->m_btnPolicy = policy.button;
    s->m_textPolicy = policy.text;
    L::Button ok = L::WideButton(term, "BtnTermOK", "btn_green", {230, 84}, {180, -330});
    s->m_btnTermOK = ok.button;
    s->m_textOK = ok.text;

    UIImage* withdraw = L::Panel(canvas, {620, 480}, {0, 0});
    s->m_objWithDraw = withdraw;
    s->m_textWithdrawTitle = L::Title(withdraw, 420);
    s->m_textWithdraw = L::Text(withdraw, "TextWithdraw", {540, 220}, {0, 50}, 28);
    // Withdrawing and keeping weigh the same.
    L::Button yes = L::WideButton(withdraw, "BtnWithdrawYes", "btn_blue", {240, 90}, {-135, -150});
    s->m_btnWitdrawYes = yes.button;
    s->m_textYes = yes.text;
    L::Button no = L::WideButton(withdraw, "BtnWithdrawNo", "btn_blue", {240, 90}, {135, -150});
    s->m_btnWitdrawNo = no.button;
    s->m_textNo = no.text;
    // Hidden from the start, as both panels sit at the centre of the canvas; ShowTerm sets the
    // pair again on activation.
    withdraw->SetActive(false);
    return root;
}

void SceneTermEU::ShowTerm(bool isTerm) {
    m_objTerm->SetActive(isTerm);
    m_objWithDraw->SetActive(!isTerm);
}

void SceneTermEU::OnActivate() {
    // Cleared here so that a scene activated again can be closed again.
    m_isClosing = false;
    ShowTerm(true);
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal125"));
    m_textTerm->SetText(tm.GetTranslateText("normal126"));
    m_textAccept->SetText(tm.GetTranslateText("normal127"));
    m_textStatistics->SetText(tm.GetTranslateText("normal336"));
    m_textPolicy->SetText(tm.GetTranslateText("normal128"));
    m_textOK->SetText(tm.GetTranslateText("normal008"));
    m_textWithdrawTitle->SetText(tm.GetTranslateText("normal330"));
    m_textWithdraw->SetText(tm.GetTranslateText("normal132"));
    m_textYes->SetText(tm.GetTranslateText("normal019"));
    m_textNo->SetText(tm.GetTranslateText("normal020"));
    // The answer given on the ad network's form (or here before).
    m_hadAgreed = AdConsent::IsPersonalised() || PrivacyChoices::AcceptedEU();
    // Set without notifying, so showing the earlier answer does not run OnValueChanged and its
    // button sound.
    m_toggleTermAccept->SetIsOnWithoutNotify(m_hadAgreed);
    // A key that was never written reads as 0 and leaves the box unticked; only a stored 1 ticks
    // it.
    m_toggleStatistics->SetIsOnWithoutNotify(
        PlayerPrefs::GetInt(PrivacyChoices::kKeyAnalytics, 0) == 1);

    // The `this` after each lambda is the key OnDisable removes the listener by; a listener added
    // without it would stay behind and call into this scene.
    m_toggleTermAccept->onValueChanged.Add([this](bool v) { OnValueChanged(v); }, this);
    m_toggleStatistics->onValueChanged.Add([this](bool v) { OnValueChanged(v); }, this);
    m_btnTermOK->onClick.Add([this] { OnClickTermOK(); }, this);
    m_btnWitdrawYes->onClick.Add([this] { OnClickWithdrawYes(); }, this);
    m_btnWitdrawNo->onClick.Add([this] { OnClickWithdrawNo(); }, this);
    m_btnPolicy->onClick.Add([this] { OnClickPolicy(); }, this);
    SceneBase::OnActivate();
}

// The pointers are tested because they stay null in a scene that BuildScene did not fill.
void SceneTermEU::OnDisable() {
    if (m_toggleTermAccept) m_toggleTermAccept->onValueChanged.Remove(this);
    if (m_toggleStatistics) m_toggleStatistics->onValueChanged.Remove(this);
    for (UIButton* b : {m_btnTermOK, m_btnWitdrawYes, m_btnWitdrawNo, m_btnPolicy})
        if (b) b->onClick.Remove(this);
}

// The boxes are stored on OK, so an untick on the way is no withdrawal yet.
void SceneTermEU::OnValueChanged(bool) {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
}

// Only the personalised-ads box can lead to the question. Agreed before and now unticked: the
// question opens and nothing is stored yet. Never agreed and still unticked: Confirm runs at once
// with false. Unticking statistics alone also goes straight to Confirm.
void SceneTermEU::OnClickTermOK() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    if (m_hadAgreed && !m_toggleTermAccept->isOn())
        ShowTerm(false);
    else
        Confirm();
}

// The ads box is still unticked at this point, so Confirm stores the refusal, together with the
// statistics box as it stands.
void SceneTermEU::OnClickWithdrawYes() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    Confirm();
}

// Restores the tick silently, since this click has already played its sound. The statistics box
// keeps what the player set, and nothing is stored until OK is pressed again.
void SceneTermEU::OnClickWithdrawNo() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    m_toggleTermAccept->SetIsOnWithoutNotify(true);
    ShowTerm(true);
}

void SceneTermEU::Confirm() {
    // Tested before storing as well as in Close, so a second press after the scene has begun to
    // close cannot store the answers again.
    if (m_isClosing) return;
    PrivacyChoices::AnswerEU(m_toggleTermAccept->isOn(), m_toggleStatistics->isOn());
    Close();
}

void SceneTermEU::OnClickPolicy() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    ResultActions::OpenPrivacyPolicy();
}

bool SceneTermEU::CheckDailyBonus() {
    return SceneDailybonus::CheckDailyBonus();
}

// Stores nothing itself: the answers are saved only on the way through Confirm, so a direct call
// leaves without them.
void SceneTermEU::Close() {
    if (m_isClosing) return;
    m_isClosing = true;
    if (CheckDailyBonus())
        UIManager::Instance()->SetSceneWithFade<SceneDailybonus>();
    else
        UIManager::Instance()->SetSceneWithFade<SceneMain>();
}

void RegisterTermEUScene() {
    SceneManager::RegisterScene(std::string(SceneTermEU::SceneName), SceneTermEU::BuildScene);
}
