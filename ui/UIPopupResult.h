#pragma once
// The end of a game: score and best score counting up, a trophy (with its glow on a new
// best), play again, watch the game again, rate, leaderboard, share, statistics and more games.
// Closing it starts a new game and asks for an interstitial; the popup leaves the stack when the ad
// opens, or at once when none is shown. Forces the music silent while it is up.
#include <cstdint>
#include <string_view>

#include "engine/Routine.h"
#include "ui/PopupBaseAnimation.h"

class UIButton;
class UICoin;
class UIImage;
class UIText;

class UIPopupResult : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupResult";
    // The count-up runs at twice the frame time: half a second in all.
    static constexpr float kCountSpeed = 2.0f;
    static constexpr float kTrophyTurnSpeed = 30.0f;  // degrees per second

    UIPopupResult();

    void OnActivate() override;
    void OnCompleteOpenAniamtion() override;
    void Close() override;
    void OnCompleteCloseAniamtion() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickPlay();
    void OnClickRating();
    void OnClickLeaderboard();
    void OnClickShare();
    void OnClickMoreGames();
    void OnClickStats();
    // The game just ended, watched on the board (ReplayStore's last game).
    void OnClickWatchReplay();

    // The value a count-up shows at progress t: round(clamp(t, 0, 1) * target), halves to
    // even.
    static int64_t CountValue(float t, int64_t target);
    // The points a score still needs to pass the best (equalling it is not beating it).
    static int64_t PointsToBeatBest(int64_t best, int64_t score);

    UIText* m_textTitle = nullptr;
    UIText* m_textBest = nullptr;
    UIText* m_textBestValue = nullptr;
    UIText* m_textScore = nullptr;
    UIText* m_textScoreValue = nullptr;
    Node* m_objTrophy = nullptr;
    UIText* m_textToBest = nullptr;  // how far the best still is, under the plain trophy
    Node* m_objTrophyEffect = nullptr;
    UIImage* m_imgTrophyBurst = nullptr;
    UIButton* m_btnPlay = nullptr;
    UIButton* m_btnRating = nullptr;
    UIButton* m_btnLeaderboard = nullptr;
    UIButton* m_btnShare = nullptr;
    UIButton* m_btnMoreGames = nullptr;
    UIButton* m_btnStats = nullptr;
    UIButton* m_btnWatchReplay = nullptr;
    UIText* m_textWatchReplay = nullptr;
    Node* m_transRootCoin = nullptr;

  protected:
    void Update() override;

  private:
    Routine CountText(UIText* text, int64_t target);
    void FinishClose();
    void CheckCoin();

    UICoin* m_coin = nullptr;
    RoutineHandle m_scoreRoutine;
    RoutineHandle m_bestRoutine;
};
