#pragma once
// The player's statistics: games played, best, average of the last 50, total lines, best
// combo, perfect clears, constellations completed, time played, and a bar chart of the last
// 50 scores (the best in gold, the average as a line across). Opened over the result popup;
// the back button and the back key close it. Right to left the whole layout, chart included,
// is mirrored: the newest game stands at the reading end.
#include <array>
#include <string>
#include <string_view>

#include "data/GameStats.h"
#include "ui/PopupBaseAnimation.h"

class UIButton;
class UIImage;
class UIText;

class UIPopupStats : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupStats";
    static constexpr int32_t kRows = 8;
    static constexpr float kChartWidth = 540;
    static constexpr float kChartHeight = 220;

    UIPopupStats();

    void OnActivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;
    void OnClickBack();
    // The best game kept (ReplayStore), watched on the board; said when there is none yet.
    void OnClickWatchBest();

    // "1 h 05 min" style, from the translated pattern; minutes alone under an hour.
    static std::string PlayTimeText(double seconds);

    // For tests: the label and value texts of a row, the chart's bars.
    const UIText* label(int32_t row) const { return m_labels[row]; }
    const UIText* value(int32_t row) const { return m_values[row]; }
    const UIImage* bar(int32_t i) const { return m_bars[i]; }
    const UIText* emptyText() const { return m_textEmpty; }
    UIButton* backButton() const { return m_btnBack; }
    UIButton* watchBestButton() const { return m_btnWatchBest; }

  private:
    void Rebuild(const GameStats& stats);

    UIText* m_textTitle = nullptr;
    std::array<UIText*, kRows> m_labels{};
    std::array<UIText*, kRows> m_values{};
    UIText* m_textChart = nullptr;
    UIText* m_textEmpty = nullptr;
    std::array<UIImage*, GameStats::kRecentGames> m_bars{};
    UIImage* m_imgAverage = nullptr;
    UIButton* m_btnBack = nullptr;
    UIText* m_textBack = nullptr;
    UIButton* m_btnWatchBest = nullptr;
    UIText* m_textWatchBest = nullptr;
};
