/*
 * Lays out the controls for watching a replay and keeps them in step with it. Presses are passed
 * on to m_watch and change nothing on screen themselves; Update calls Refresh, which reads
 * position, pause, finish and speed from m_watch and redraws only what differs from the m_shown
 * values. OnEnable sets the fixed texts, connects the buttons and forces a full redraw, and
 * OnDisable disconnects them. Without m_watch the buttons only make their sound and Refresh does
 * nothing.
 */
#include "ui/UIReplayControls.h"

#include <fmt/format.h>

#include "engine/Debug.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/ReplayWatch.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

namespace {
// The title and the bar take the HUD's top row (its buttons are hidden while watching); the
// buttons stand between the score and the board, where the constellation picture is in play.
constexpr float kTitleY = 604;
constexpr float kBarY = 570;
constexpr float kButtonsY = 420;
constexpr float kButtonSize = 68;
constexpr float kButtonGap = 116;
constexpr float kBarHeight = 10;

std::string Formatted(std::string_view key, int64_t a, int64_t b) {
    const TranslateManager& tm = TranslateManager::Instance();
    const std::string& format = tm.GetTranslateText(key);
    try {
        // Both numbers go in as text already formatted by the TranslateManager, so a pattern that
        // asks for a numeric format throws and ends in the plain "12 / 80" form below.
        return fmt::format(fmt::runtime(format), tm.FormatNumber(a), tm.FormatNumber(b));
    } catch (const fmt::format_error&) {
        Debug::LogError(fmt::format("Format Fail : {}", format));
        return fmt::format("{} / {}", a, b);
    }
}
}  // namespace

UIReplayControls::UIReplayControls() : Canvas("UIReplayControls") {
    sortingOrder = kSortingOrder;
    m_textTitle = L::Text(this, "TextTitle", {560, 40}, {0, kTitleY}, 30, L::kGoldColor, false);

    auto* bar = AddChild<UIImage>("ProgressBack");
    bar->SetSize({kBarWidth, kBarHeight});
    bar->SetAnchoredPosition({0, kBarY});
    bar->color = Color{1, 1, 1, 0.18f};
    m_imgFill = bar->AddChild<UIImage>("ProgressFill");
    // Anchored and pivoted at the left middle of the bar, so that setting a width in Refresh makes
    // the fill grow rightwards from the bar's left edge.
    m_imgFill->anchorMin = m_imgFill->anchorMax = m_imgFill->pivot = {0, 0.5f};
    m_imgFill->SetSize({0, kBarHeight});
    m_imgFill->SetAnchoredPosition({0, 0});
    m_imgFill->color = L::kGoldColor;
    m_textProgress =
        L::Text(this, "TextProgress", {560, 30}, {0, kBarY - 28}, 22, L::kLabelColor, false);

    const float y = kButtonsY;
    // The four buttons stand at -1.5, -0.5, 0.5 and 1.5 gaps, which puts them at -174, -58, 58 and
    // 174, even about the centre.
    m_btnBack = L::RoundButton(this, "BtnBack", "btn_round_grey", "icon_home",
                               {-1.5f * kButtonGap, y}, kButtonSize)
                    .button;
    L::Button pause = L::RoundButton(this, "BtnPlayPause", "btn_round_green", "icon_pause",
                                     {-0.5f * kButtonGap, y}, kButtonSize);
    m_btnPause = pause.button;
    // Kept because Refresh swaps this icon between play and pause.
    m_imgPause = pause.icon;
    // One step: the play glyph against a bar.
    L::Button step = L::RoundButton(this, "BtnStep", "btn_round_blue", "icon_play",
                                    {0.5f * kButtonGap, y}, kButtonSize);
    m_btnStep = step.button;
    step.icon->SetSize({kButtonSize * 0.42f, kButtonSize * 0.42f});
    // The glyph is shrunk and moved left to make room for the bar at 13, so the pair reads as one
    // sign.
    step.icon->SetAnchoredPosition({-5, 3});
    auto* stop = m_btnStep->AddChild<UIImage>("Bar");
    stop->SetSize({6, kButtonSize * 0.4f});
    stop->SetAnchoredPosition({13, 3});
    m_textStep = L::Text(m_btnStep, "TextStep", {150, 28}, {0, -kButtonSize * 0.5f - 13}, 17,
                         L::kLabelColor, false);
    L::Button speed = L::RoundButton(this, "BtnSpeed", "btn_round_violet", "icon_play",
                                     {1.5f * kButtonGap, y}, kButtonSize);
    m_btnSpeed = speed.button;
    // The speed is shown as text, so the icon that comes with a round button is hidden.
    speed.icon->SetActive(false);
    m_textSpeed =
        L::Text(m_btnSpeed, "TextSpeed", {kButtonSize - 10, 36}, {0, 2}, 28, L::kTextColor, false);
    m_textSpeedLabel = L::Text(m_btnSpeed, "TextSpeedLabel", {150, 28},
                               {0, -kButtonSize * 0.5f - 13}, 17, L::kLabelColor, false);
}

void UIReplayControls::OnEnable() {
    Canvas::OnEnable();
    SetTranslate();
    // The listeners look at m_watch when pressed, not when connected, so it may be set or cleared
    // while the controls are enabled.
    m_btnBack->onClick.Add(
        [this] {
            GamePopupsSound::PlayButton();
            if (m_watch) m_watch->End();
        },
        this);
    m_btnPause->onClick.Add(
        [this] {
            GamePopupsSound::PlayButton();
            if (m_watch) m_watch->TogglePause();
        },
        this);
    m_btnStep->onClick.Add(
        [this] {
            GamePopupsSound::PlayButton();
            if (m_watch) m_watch->StepOnce();
        },
        this);
    m_btnSpeed->onClick.Add(
        [this] {
            GamePopupsSound::PlayButton();
            if (m_watch) m_watch->CycleSpeed();
        },
        this);
    // Forced, since the language or the replay may have changed while disabled even if the four
    // compared values have not.
    Refresh(true);
}

void UIReplayControls::OnDisable() {
    // Every button connected in OnEnable must be in this list, or enabling again would give it a
    // second listener.
    for (UIButton* b : {m_btnBack, m_btnPause, m_btnStep, m_btnSpeed}) b->onClick.Remove(this);
    Canvas::OnDisable();
}

void UIReplayControls::SetTranslate() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal511"));
    m_textStep->SetText(tm.GetTranslateText("normal518"));
    m_textSpeedLabel->SetText(tm.GetTranslateText("normal519"));
}

void UIReplayControls::Update() {
    Canvas::Update();
    // Polled each frame because the replay also moves on by itself, without a button press.
    Refresh(false);
}

void UIReplayControls::Refresh(bool force) {
    if (!m_watch) return;
    const int32_t index = m_watch->position();
    const bool paused = m_watch->isPaused();
    const bool finished = m_watch->isFinished();
    const float speed = m_watch->speed();
    // Exact comparison of the speed is fine here: m_shownSpeed is a plain copy of an earlier
    // speed(), not a computed value.
    if (!force && index == m_shownIndex && paused == m_shownPaused && finished == m_shownFinished &&
        speed == m_shownSpeed)
        return;
    const TranslateManager& tm = TranslateManager::Instance();
    // Pause and finish count here too, as their words take the place of the move count in the same
    // text.
    if (force || index != m_shownIndex || finished != m_shownFinished || paused != m_shownPaused) {
        // The progress is used as a share of the full width: 0.25 fills a quarter of the bar.
        m_imgFill->SetSize({kBarWidth * m_watch->progress(), kBarHeight});
        // Finished is tested first, so a replay that is both finished and paused reads as
        // finished.
        if (finished)
            m_textProgress->SetText(tm.GetTranslateText("normal516"));
        else if (paused)
            m_textProgress->SetText(tm.GetTranslateText("normal517"));
        else
            m_textProgress->SetText(Formatted("normal515", index, m_watch->total()));
    }
    if (force || paused != m_shownPaused)
        m_imgPause->SetSprite(paused ? "icon_play" : "icon_pause");
    // Written without decimals, so a speed of 2.0 appears as 2 and the multiplication sign.
    if (force || speed != m_shownSpeed)
        m_textSpeed->SetText(fmt::format("{}\u00d7", static_cast<int>(speed)));
    // Stored last, because the tests above need the values of the previous redraw.
    m_shownIndex = index;
    m_shownPaused = paused;
    m_shownFinished = finished;
    m_shownSpeed = speed;
}
