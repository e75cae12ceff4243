/*
 * Lays out a statistics panel once, in the constructor, and fills it from GameStats each time the
 * popup is activated. The constructor makes the rows, a fixed set of chart bars, the average line
 * and two buttons, all without words; Rebuild then supplies translated texts, numbers and bar
 * heights. Label keys, numbers and text fields are tied together only by row index. The buttons
 * answer between AddButtonEvent and RemoveButtonEvent: one closes the popup, the other starts the
 * best replay kept.
 */
#include "ui/UIPopupStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/Data.h"
#include "data/DataManager.h"
#include "data/ReplayStore.h"
#include "engine/Debug.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/ReplayWatch.h"
#include "ui/TranslateManager.h"
#include "ui/UIToast.h"

namespace L = GamePopupsLayout;

namespace {

constexpr float kRowHeight = 54;
constexpr float kRowsTop = 405;
constexpr float kChartY = -215;
constexpr float kBarGap = 2;
constexpr Color kBarColor{0.55f, 0.66f, 1.0f, 0.85f};
constexpr Color kAverageColor{1.0f, 1.0f, 1.0f, 0.55f};

// Indexed by row, in the order of numbers[] in Rebuild. The last key belongs to the play time,
// which is filled separately.
const char* const kLabelKeys[UIPopupStats::kRows] = {
    "normal361", "normal362", "normal363", "normal364",
    "normal365", "normal366", "normal367", "normal368",
};

std::string Tr(std::string_view key) {
    return TranslateManager::Instance().GetTranslateText(key);
}

// A translated pattern with numbered fields, kept readable should a translation break it.
std::string Pattern(std::string_view key, const std::string& a, const std::string& b = {}) {
    std::string format = Tr(key);
    try {
        // The pattern is known only at run time, so a malformed one throws here instead of failing
        // to compile.
        return fmt::format(fmt::runtime(format), a, b);
    } catch (const fmt::format_error&) {
        Debug::LogError(fmt::format("Format Fail : {}", format));
        // Fields 1 and 05 come out as "1 05"; a single field stands alone, without a trailing
        // space.
        return b.empty() ? a : a + " " + b;
    }
}

}  // namespace

UIPopupStats::UIPopupStats() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {640, 1060}, {0, -20});
    m_textTitle = L::Title(panel, 440);

    for (int32_t i = 0; i < kRows; ++i) {
        // Rows go downwards from kRowsTop: row 0 is at 405, row 7 at 405 - 54 * 7 = 27.
        float y = kRowsTop - kRowHeight * static_cast<float>(i);
        auto* band = panel->AddChild<UIImage>("Row");
        // Six units less than the row pitch leaves a thin gap between the bands.
        band->SetSize({560, kRowHeight - 6});
        band->SetAnchoredPosition({0, y});
        band->color = Color{1, 1, 1, i % 2 ? 0.07f : 0.03f};
        m_labels[i] = L::Text(panel, "TextLabel", {360, 44}, {-86, y}, 26, L::kLabelColor, false);
        m_labels[i]->alignment = TextAnchor::MiddleLeft;
        m_values[i] = L::Text(panel, "TextValue", {190, 44}, {176, y}, 28, L::kTextColor, false);
        m_values[i]->alignment = TextAnchor::MiddleRight;
    }

    m_textChart = L::Text(panel, "TextChart", {540, 40}, {0, kChartY + kChartHeight * 0.5f + 34},
                          26, L::kGoldColor, false);
    auto* inset = panel->AddChild<UIImage>("ChartBack");
    inset->SetSprite("panel_inset");
    inset->type = UIImage::Type::Sliced;
    inset->SetSize({kChartWidth + 28, kChartHeight + 28});
    inset->SetAnchoredPosition({0, kChartY});
    // Bars stand on the chart's floor: each is placed by its bottom-centre pivot.
    const float slot = kChartWidth / static_cast<float>(GameStats::kRecentGames);
    // One bar for each game that can be charted is made here and hidden, so Rebuild only resizes
    // and shows them. With 50 games a slot is 10.8 wide and bar 0 is centred at -270 + 5.4 =
    // -264.6.
    for (size_t i = 0; i < m_bars.size(); ++i) {
        auto* bar = inset->AddChild<UIImage>("Bar");
        bar->pivot = {0.5f, 0};
        bar->SetAnchoredPosition(
            {-kChartWidth * 0.5f + slot * (static_cast<float>(i) + 0.5f), -kChartHeight * 0.5f});
        bar->SetSize({slot - kBarGap, 0});
        bar->color = kBarColor;
        bar->SetActive(false);
        m_bars[i] = bar;
    }
    m_imgAverage = inset->AddChild<UIImage>("Average");
    m_imgAverage->SetSize({kChartWidth, 2});
    m_imgAverage->color = kAverageColor;
    m_textEmpty = L::Text(inset, "TextEmpty", {480, 60}, {0, 0}, 28, L::kLabelColor);

    L::Button back = L::WideButton(panel, "BtnBack", "btn_green", {270, 100}, {-148, -440});
    m_btnBack = back.button;
    m_textBack = back.text;
    L::Button watch = L::WideButton(panel, "BtnWatchBest", "btn_violet", {270, 100}, {148, -440});
    m_btnWatchBest = watch.button;
    m_textWatchBest = watch.text;
}

std::string UIPopupStats::PlayTimeText(double seconds) {
    // Negative time counts as zero and part minutes are dropped: 3599 seconds give 59 minutes,
    // 3900 give 1 hour and 05.
    auto minutes = static_cast<int64_t>(std::max(0.0, seconds) / 60.0);
    if (minutes < 60) return Pattern("normal370", fmt::format("{}", minutes));
    return Pattern("normal371", fmt::format("{}", minutes / 60),
                   fmt::format("{:02}", minutes % 60));
}

void UIPopupStats::OnActivate() {
    // The fields are filled before the base class activates the popup, so it does not start
    // opening with the values of its last showing.
    Rebuild(GameStats::Instance());
    PopupBaseAnimation::OnActivate();
}

void UIPopupStats::Rebuild(const GameStats& s) {
    m_textTitle->SetText(Tr("normal360"));
    m_textBack->SetText(Tr("normal372"));
    m_textWatchBest->SetText(Tr("normal512"));
    m_textChart->SetText(Tr("normal369"));
    m_textEmpty->SetText(Tr("normal373"));
    for (int32_t i = 0; i < kRows; ++i) m_labels[i]->SetText(Tr(kLabelKeys[i]));
    const int64_t average = std::llround(s.RecentAverage());
    // The best is the player's, also from games before the statistics were kept.
    const int64_t best = std::max(s.best, DataManager::data().bestScore());
    // Holds kRows - 1 entries, exactly what the loop below reads. A new row needs a key, an entry
    // here and a larger kRows together.
    const int64_t numbers[] = {
        s.gamesPlayed, best, average, s.totalLines, s.bestCombo, s.perfectClears, s.constellations};
    for (int32_t i = 0; i < kRows - 1; ++i) m_values[i]->SetText(fmt::format("{}", numbers[i]));
    m_values[kRows - 1]->SetText(PlayTimeText(s.secondsPlayed));

    // Starts at 1, not 0, so that the divisions below hold when there are no games or all of them
    // scored 0.
    int64_t top = 1;
    for (int64_t v : s.recentScores) top = std::max(top, v);
    const float slot = kChartWidth / static_cast<float>(GameStats::kRecentGames);
    // Kept apart from top: with nothing but zero scores top is 1, and only this value, then 0,
    // matches the bars to be gilded. Equal best scores all turn gold.
    int64_t recentBest = -1;
    for (int64_t v : s.recentScores) recentBest = std::max(recentBest, v);
    for (size_t i = 0; i < m_bars.size(); ++i) {
        UIImage* bar = m_bars[i];
        // Bars beyond the games recorded are hidden again, as an earlier Rebuild may have shown
        // them.
        if (i >= s.recentScores.size()) {
            bar->SetActive(false);
            continue;
        }
        int64_t v = s.recentScores[i];
        // A game of no points still shows a sliver, so every game is seen.
        float h = std::max(3.0f, kChartHeight * static_cast<float>(v) / static_cast<float>(top));
        bar->SetSize({slot - kBarGap, h});
        bar->color = v == recentBest ? L::kGoldColor : kBarColor;
        bar->SetActive(true);
    }
    const bool any = !s.recentScores.empty();
    m_textEmpty->SetActive(!any);
    m_imgAverage->SetActive(any);
    // Measured from the chart's centre and scaled by the same top as the bars: an average of half
    // the top lies at 0. The unrounded average is used here, the rounded one in the row.
    if (any)
        m_imgAverage->SetAnchoredPosition(
            {0,
             -kChartHeight * 0.5f +
                 kChartHeight * static_cast<float>(s.RecentAverage() / static_cast<double>(top))});
}

void UIPopupStats::AddButtonEvent() {
    // Registered under this as the key, which is what RemoveButtonEvent uses to take the listener
    // off.
    m_btnBack->onClick.Add([this] { OnClickBack(); }, this);
    m_btnWatchBest->onClick.Add([this] { OnClickWatchBest(); }, this);
}

void UIPopupStats::RemoveButtonEvent() {
    m_btnBack->onClick.Remove(this);
    m_btnWatchBest->onClick.Remove(this);
}

void UIPopupStats::OnClickWatchBest() {
    GamePopupsSound::PlayButton();
    std::optional<ReplayData> best = ReplayStore::Best();
    // With no replay kept the popup stays open and only a toast appears.
    if (!best) {
        UIToast::Show(Tr("normal514"));
        return;
    }
    ReplayWatch::Watch(*best);
}

void UIPopupStats::OnClickBack() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupStats::AndroidBackKey() {
    // The key is ignored until the opening animation is done.
    if (IsOpenComplete()) OnClickBack();
}
