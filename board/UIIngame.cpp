/*
 * Builds the in-game HUD in code and keeps its score, best score, coin count and buttons in step
 * with the game data. While enabled it listens to data, language and coin-counter events; each
 * event either starts a count-up or lays out a text again. Score and best score run as routines
 * from the number on screen to the new one, with at most one routine each. Label and number
 * positions are worked out from measured text widths, so they are set again whenever a text they
 * depend on changes. Button clicks pass two checks, tutorial and completion effect, before a popup
 * opens.
 */
#include "board/UIIngame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "board/HudText.h"
#include "board/SfxHook.h"
#include "constellation/UIIngameConstellation.h"
#include "constellation/UIPopupConstellation.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Collider2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "ui/TranslateManager.h"
#include "ui/UICoin.h"
#include "ui/UIManager.h"
#include "util/CustomTextMesh.h"
#include "util/NumberFormat.h"

namespace {

// Layout, world units (the screen spans x -3.6 .. 3.6 and y -6.4 .. 6.4).
constexpr float kTopRowY = 5.95f;
constexpr float kScoreRowY = 4.9f;
constexpr float kSideX = 3.5f;
constexpr int32_t kOrderHud = 60;
// Room for the longest score-row label of the 17 languages at full size; the row between
// the two groups stays free for the constellation picture.
constexpr float kLabelMaxWidth = 1.4f;

constexpr Color kLabelColor{0.74f, 0.81f, 1.0f, 1.0f};
constexpr Color kValueColor = Color::FromRGBA8(0xff, 0xd8, 0x6b);

// Builds two nodes: the mesh that draws the text and, below it, the CustomTextMesh that fits it to
// maxWidth. The fitter is returned; use MeshOf to reach the mesh when moving the text.
CustomTextMesh* MakeText(Node* parent, const char* name, Vector3 position, float em,
                         TextAnchor anchor, Color color, float maxWidth) {
    auto* mesh = parent->AddChild<TextMesh>(name);
    mesh->SetLocalPosition(position);
    mesh->SetCharacterSize(em * 10.0f / TextMesh::kDefaultFontSize);
    mesh->anchor = anchor;
    mesh->color = color;
    mesh->sortingOrder = kOrderHud;
    auto* fit = mesh->AddChild<CustomTextMesh>(mesh);
    fit->m_isAutoSize = true;
    fit->m_maxWitdh = maxWidth;
    return fit;
}

// The image must stay the button's first child, because RefreshButtonsLook finds it with
// GetChild(0).
Collider2D* MakeButton(Node* parent, const char* name, const char* sprite, Vector3 position) {
    auto* button = parent->AddChild<Collider2D>(name);
    button->SetLocalPosition(position);
    button->size = {UIIngame::kButtonSize, UIIngame::kButtonSize};
    auto* image = button->AddChild<SpriteRenderer>("Image");
    image->SetSprite(sprite);
    image->sortingOrder = kOrderHud;
    return button;
}

// A count grouped as the language writes it, formatted in place (the counts run per frame).
struct Decimal {
    // The text view may point into this buffer, so it must not outlive the Decimal. Passing
    // Decimal(v).text straight to a call is fine, since the temporary lives until the call
    // returns; keep the digits longer only as a std::string.
    char buf[NumberFormat::kMaxLength];
    std::string_view text;
    explicit Decimal(int64_t v) : text(TranslateManager::Instance().WriteNumber(v, buf)) {}
};

TextMesh* MeshOf(CustomTextMesh* t) {
    return t ? t->textMesh() : nullptr;
}

}  // namespace

UIIngame::UIIngame() : Node("UIIngame") {
    // A layout, not a picture: it reads from the right in right-to-left languages.
    SetLayoutMirror(LayoutMirror::Mirror);
    // The left buttons are centred one unit apart, at x -3, -2 and -1; the shop button mirrors the
    // first at x 3.
    m_btnPuase = MakeButton(this, "BtnPause", "btn_pause", {-kSideX + 0.5f, kTopRowY, 0});
    m_btnConstellation =
        MakeButton(this, "BtnConstellation", "btn_constellation", {-kSideX + 1.5f, kTopRowY, 0});
    m_btnSettings = MakeButton(this, "BtnSettings", "btn_settings", {-kSideX + 2.5f, kTopRowY, 0});
    m_btnShop = MakeButton(this, "BtnShop", "btn_shop", {kSideX - 0.5f, kTopRowY, 0});

    auto* coin = AddChild<Node>("Coin");
    coin->SetLocalPosition({kSideX - 1.4f, kTopRowY, 0});
    m_objCoin = coin;
    m_textCoin = MakeText(coin, "TextCoin", Vector3::zero(), kCoinEm, TextAnchor::MiddleCenter,
                          Color::white(), 0.85f);
    m_transCoinIcon = coin->AddChild<Node>("CoinIcon");
    auto* icon = m_transCoinIcon->AddChild<SpriteRenderer>("Image");
    icon->SetSprite("coin_icon");
    icon->sortingOrder = kOrderHud;
    // The icon node marks the icon's right edge, so the icon ends just left of the number.
    icon->SetLocalPosition({-icon->DrawSize().x * 0.5f, 0, 0});
    m_coinIconCenter = icon;

    auto* best = AddChild<Node>("Best");
    best->SetLocalPosition({-kSideX, kScoreRowY, 0});
    m_textBest = MakeText(best, "TextBest", Vector3::zero(), 0.3f, TextAnchor::MiddleLeft,
                          kLabelColor, kLabelMaxWidth);
    // Starts on top of its label; SetTranslate moves it to the right once the label's width is
    // known.
    m_textBestValue = MakeText(best, "TextBestValue", Vector3::zero(), 0.42f,
                               TextAnchor::MiddleLeft, kValueColor, 1.5f);

    auto* score = AddChild<Node>("Score");
    score->SetLocalPosition({kSideX, kScoreRowY, 0});
    m_textScore = MakeText(score, "TextScore", Vector3::zero(), 0.3f, TextAnchor::MiddleRight,
                           kLabelColor, kLabelMaxWidth);
    m_textScoreValue = MakeText(score, "TextScoreValue", Vector3::zero(), 0.5f,
                                TextAnchor::MiddleRight, kValueColor, 1.6f);
}

// Subscribes first and then runs each refresh once, to catch up with changes made while the HUD
// was disabled. The listeners are registered under this, the key OnDisable removes them by, so an
// event added here needs its Remove there.
void UIIngame::OnEnable() {
    DataManager::ingame().eventChangeScore.Add([this] { ChangeScore(); }, this);
    DataManager::data().eventChangeBest.Add([this] { ChangeBestScore(); }, this);
    DataManager::data().eventChangeUICoin.Add([this] { ChangeCoin(); }, this);
    UICoin::eventChangeShown().Add([this] { RefreshCoinVisibility(); }, this);
    DataManager::data().eventChangeTutorial.Add([this] { RefreshButtonsLook(); }, this);
    RefreshCoinVisibility();
    RefreshButtonsLook();
    SetTranslate();
    ChangeScore();
    ChangeBestScore();
    ChangeCoin();
    m_btnConstellation->onPointerClick.Add(
        [this](const PointerEventData&) { OnClickConstellation(); }, this);
    m_btnPuase->onPointerClick.Add([this](const PointerEventData&) { OnClickPause(); }, this);
    m_btnShop->onPointerClick.Add([this](const PointerEventData&) { OnClickShop(); }, this);
    m_btnSettings->onPointerClick.Add([this](const PointerEventData&) { OnClickSettings(); }, this);
    TranslateManager::eventChangeLanguage().Add([this] { SetTranslate(); }, this);
}

void UIIngame::OnDisable() {
    DataManager::ingame().eventChangeScore.Remove(this);
    DataManager::data().eventChangeBest.Remove(this);
    DataManager::data().eventChangeUICoin.Remove(this);
    UICoin::eventChangeShown().Remove(this);
    DataManager::data().eventChangeTutorial.Remove(this);
    m_btnConstellation->onPointerClick.Remove(this);
    m_btnPuase->onPointerClick.Remove(this);
    m_btnShop->onPointerClick.Remove(this);
    m_btnSettings->onPointerClick.Remove(this);
    TranslateManager::eventChangeLanguage().Remove(this);
    // The handles are emptied but m_score and m_best are kept, so the next OnEnable counts on from
    // the numbers last shown.
    m_routineScore = RoutineHandle();
    m_routineBest = RoutineHandle();
}

void UIIngame::SetTranslate() {
    // The numbers' sizes for every length up to kPreparedDigits, in this language's digits:
    // a count that gains a digit mid-game then finds its font open and its glyphs drawn.
    std::vector<std::string> lengths;
    int64_t nines = 0;
    // Builds 9, 99, 999 and so on, one number per length. kPreparedDigits must not exceed 18, as
    // nineteen nines do not fit in an int64_t.
    for (int32_t k = 0; k < kPreparedDigits; ++k)
        lengths.emplace_back(Decimal(nines = nines * 10 + 9).text);
    // Holds each of the ten digits, together with any grouping marks the language puts between
    // them.
    const std::string digits(Decimal(1234567890).text);
    for (CustomTextMesh* t : {m_textScoreValue, m_textBestValue, m_textCoin})
        t->PrepareSizes(lengths, digits);
    m_textBest->SetText(HudText::GetTranslateText("normal003"));
    m_textScore->SetText(HudText::GetTranslateText("normal004"));
    // The two labels of the score row share one size.
    CustomTextMesh::FitRow({m_textBest, m_textScore});
    TextMesh* label = MeshOf(m_textBest);
    // Measured after FitRow, which may have resized the label. The best value is anchored on its
    // left, so it starts one gap after the label's end and moves with the language.
    float x = label->localPosition().x + m_textBest->GetWidth() + kLabelGap;
    MeshOf(m_textBestValue)->SetLocalPosition({x, 0, 0});
}

// Stops a count still running and starts from the number now on screen, so quick successive scores
// never make the display jump back. ChangeBestScore works the same way.
void UIIngame::ChangeScore() {
    StopRoutine(m_routineScore);
    m_routineScore = StartRoutine(ChangeScoreText(static_cast<float>(m_score),
                                                  static_cast<float>(DataManager::ingame().score)));
}

void UIIngame::ChangeBestScore() {
    StopRoutine(m_routineBest);
    m_routineBest = StartRoutine(ChangeBestText(
        static_cast<float>(m_best), static_cast<float>(DataManager::data().bestScore())));
}

// Gives the number to show at progress t, where anything above 1 counts as 1. From 100 to 205 at t
// 0.5 the value is 152.5, shown as 152.
int64_t UIIngame::CountValue(float from, float to, float t) {
    float v = from + (to - from) * std::min(t, 1.0f);
    // The default rounding mode sends exact halves to the even neighbour.
    double r = std::nearbyint(static_cast<double>(v));
    constexpr double kMax = 9223372036854775807.0;  // 2^63: the first value past the range
    // Converting a double outside the int64_t range is undefined, so such values are clamped
    // first. The negated test also catches NaN, which fails every comparison.
    if (!(r < kMax)) return std::numeric_limits<int64_t>::max();
    // Strictly less, because -2^63 itself is a valid int64_t.
    if (r < -kMax) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

// The first step is taken before any wait, and a count lasts about 1 / kCountSpeed seconds
// whatever the distance.
Routine UIIngame::ChangeScoreText(float from, float to) {
    float t = 0;
    do {
        t += Time::deltaTime * kCountSpeed;
        m_score = CountValue(from, to, t);
        SetScore();
        co_await NextFrame{};
    } while (t < 1);
    // Ends on the exact stored score. The count runs in floats, which hold every whole number only
    // up to 16,777,216, so a score of 16,777,217 would otherwise end one short.
    m_score = DataManager::ingame().score;
    SetScore();
    m_routineScore = RoutineHandle();
}

Routine UIIngame::ChangeBestText(float from, float to) {
    float t = 0;
    do {
        t += Time::deltaTime * kCountSpeed;
        m_best = CountValue(from, to, t);
        SetBest();
        co_await NextFrame{};
    } while (t < 1);
    m_best = DataManager::data().bestScore();
    SetBest();
    // Empties the handle as the routine ends, so the next ChangeBestScore does not hold on to a
    // finished count.
    m_routineBest = RoutineHandle();
}

void UIIngame::SetScore() {
    m_textScoreValue->SetText(Decimal(m_score).text);
    // The value is anchored on its right at 0, so it grows leftwards and pushes its label along. A
    // value 1.2 wide puts the label's right edge at -1.2 less the gap.
    MeshOf(m_textScore)->SetLocalPosition({-(m_textScoreValue->GetWidth() + kLabelGap), 0, 0});
}

void UIIngame::SetBest() {
    // No label to move here: the best value is anchored on its left, after its label, and grows
    // away from it.
    m_textBestValue->SetText(Decimal(m_best).text);
}

Node* UIIngame::coinShopButton() const {
    return m_btnShop;
}

Node* UIIngame::coinNumber() const {
    return m_textCoin ? static_cast<Node*>(m_textCoin->textMesh()) : nullptr;
}

void UIIngame::RefreshCoinVisibility() {
    // One counter on screen: a popup's own lies over this one and replaces it.
    const bool show = UICoin::shownCount() == 0 && m_isButtonsShown;
    // Compares first, so SetActive is called only on a real change of state.
    if (m_objCoin && m_objCoin->activeSelf() != show) m_objCoin->SetActive(show);
    if (m_btnShop && m_btnShop->activeSelf() != show) m_btnShop->SetActive(show);
}

void UIIngame::HideButtons() {
    // The flag must be cleared as well as the nodes: without it, the next RefreshCoinVisibility,
    // such as when a popup's counter goes away, would bring the coin and the shop button back.
    m_isButtonsShown = false;
    for (Collider2D* b : {m_btnPuase, m_btnConstellation, m_btnShop, m_btnSettings})
        if (b) b->SetActive(false);
    if (m_objCoin) m_objCoin->SetActive(false);
}

void UIIngame::ChangeCoin() {
    m_textCoin->SetText(Decimal(DataManager::data().uiCoin()).text);
    // The number is centred, so its left edge lies half its width from the middle. A number 0.6
    // wide puts the icon's right edge at -0.3 less the gap.
    m_transCoinIcon->SetLocalPosition({-(m_textCoin->GetWidth() * 0.5f + kCoinIconGap), 0, -10});
}

void UIIngame::RefreshButtonsLook() {
    // The tutorial keeps the buttons from working: they look it, dimmed and faded.
    const Color look = ButtonsLive() ? Color::white() : kRestingButtonColor;
    for (Collider2D* b : {m_btnPuase, m_btnConstellation, m_btnShop})
        if (auto* image = b ? dynamic_cast<SpriteRenderer*>(b->GetChild(0)) : nullptr)
            image->color = look;
}

bool UIIngame::ButtonsLive() {
    return DataManager::data().tutorial() == TUTORIAL_TYPE::NONE;
}

// False when no panel is set. The cast relies on SetConstellationPanel, which accepts no other
// type of node.
bool UIIngame::CompletionPlaying() const {
    auto* panel = static_cast<const UIIngameConstellation*>(m_constellationPanel.get());
    return panel && panel->isCompleteEffectPlaying();
}

void UIIngame::SetConstellationPanel(UIIngameConstellation* panel) {
    m_constellationPanel = NodeRef(panel);
}

// The order of checks is shared by the four click handlers. During the tutorial a click does
// nothing at all, not even a sound.
void UIIngame::OnClickConstellation() {
    if (!ButtonsLive()) return;
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::BUTTON);
    // While the completion effect plays, the click is still heard but no popup opens over it.
    if (CompletionPlaying()) return;
    UIManager::Instance()->OpenPopup<UIPopupConstellation>();
}

void UIIngame::OnClickPause() {
    if (!ButtonsLive()) return;
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::BUTTON);
    if (CompletionPlaying()) return;
    UIManager::Instance()->OpenPopup("UIPopupPause");
}

void UIIngame::OnClickSettings() {
    if (!ButtonsLive()) return;
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::BUTTON);
    if (CompletionPlaying()) return;
    UIManager::Instance()->OpenPopup("UIPopupSettings");
}

void UIIngame::OnClickShop() {
    if (!ButtonsLive()) return;
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::BUTTON);
    if (CompletionPlaying()) return;
    UIManager::Instance()->OpenPopup("UIPopupShop");
}
