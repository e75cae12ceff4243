#pragma once
// The desktop game service's leaderboard and achievements screen, in the game's popup style:
// a list that scrolls (drag, wheel, arrow and page keys) and reuses a dozen row views however
// many entries there are, the player's own row highlighted in the list and pinned below it,
// all-time and this-week tabs, a sign-out button while signed in, and a back button (also the
// back key). A leaderboard that could not be read says it is unavailable.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/IGameServiceScreens.h"
#include "ui/PopupBaseAnimation.h"

class RectTransform;
class UIButton;
class UIImage;
class UIScrollArea;
class UIText;

class UIPopupLeaderboard : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupLeaderboard";
    enum class MODE : int32_t { LEADERBOARD = 0, ACHIEVEMENTS = 1 };
    static constexpr float kRowHeight = 62;
    static constexpr float kListHeight = 560;
    static constexpr int32_t kRowViews = 12;  // rows visible at once, plus the partly visible

    struct RowView {
        RectTransform* root = nullptr;
        UIImage* back = nullptr;
        UIText* rank = nullptr;
        UIText* name = nullptr;
        UIText* score = nullptr;
        int32_t bound = -1;  // index of the entry shown, -1 when hidden
    };

    UIPopupLeaderboard();

    void SetLeaderboard(LeaderboardScreenData data, std::function<void()> onSignOut);
    void SetAchievements(AchievementScreenData data);

    void OnActivate() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;
    void Update() override;

    void OnClickBack();
    void OnClickSignOut();
    void SelectPeriod(LeaderboardPeriod period);

    // For tests and the benchmark.
    MODE mode() const { return m_mode; }
    LeaderboardPeriod period() const { return m_period; }
    const std::array<RowView, kRowViews>& rows() const { return m_rows; }
    int32_t entryCount() const;
    const UIText* statusText() const { return m_textStatus; }
    const UIText* offlineText() const { return m_textOffline; }
    const RowView& playerRow() const { return m_playerRow; }
    UIScrollArea* scrollArea() const { return m_scroll; }
    UIButton* signOutButton() const { return m_btnSignOut; }
    UIButton* backButton() const { return m_btnBack; }
    UIButton* tabButton(LeaderboardPeriod p) const;

  private:
    RowView MakeRow(RectTransform* parent, std::string_view name);
    void Rebuild();
    void BindVisibleRows();
    void BindRow(RowView& row, int32_t index);
    void ShowRow(RowView& row, const std::string& rank, const std::string& name,
                 const std::string& score, bool highlight);
    void StyleTabs();
    const LeaderboardPage& page() const;

    MODE m_mode = MODE::LEADERBOARD;
    LeaderboardPeriod m_period = LeaderboardPeriod::ALL_TIME;
    LeaderboardScreenData m_board;
    AchievementScreenData m_achievements;
    std::function<void()> m_onSignOut;

    UIText* m_textTitle = nullptr;
    UIButton* m_btnAllTime = nullptr;
    UIText* m_textAllTime = nullptr;
    UIButton* m_btnWeek = nullptr;
    UIText* m_textWeek = nullptr;
    UIScrollArea* m_scroll = nullptr;
    RectTransform* m_content = nullptr;
    UIText* m_textStatus = nullptr;
    UIText* m_textOffline = nullptr;
    std::array<RowView, kRowViews> m_rows;
    RowView m_playerRow;
    UIButton* m_btnBack = nullptr;
    UIText* m_textBack = nullptr;
    UIButton* m_btnSignOut = nullptr;
    UIText* m_textSignOut = nullptr;
    std::string m_scratch;
};
