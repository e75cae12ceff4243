#pragma once
// The continue offer after a lost game: the score and best score, continue for 500 coins or
// by watching a rewarded ad (each shown only while unused this game), or decline. Hands the
// choice back to the game flow as RETRY or END when it has closed. Forces the music silent
// while it is up; only a continue lifts that.
#include <cstdint>
#include <string_view>

#include "engine/Routine.h"
#include "ui/PopupBaseAnimation.h"

class UIButton;
class UICoin;
class UIImage;
class UIText;

class UIPopupContinue : public PopupBaseAnimation {
  public:
    static constexpr std::string_view ClassName = "UIPopupContinue";
    static constexpr int32_t kContinueCoin = 500;
    enum class CLICK_TYPE : int32_t { OK = 0, NO = 1 };

    UIPopupContinue();

    void OnActivate() override;
    void OnCompleteCloseAniamtion() override;
    void OnDeactivate() override;
    void AddButtonEvent() override;
    void RemoveButtonEvent() override;
    void AndroidBackKey() override;

    void OnClickCoin();
    void OnClickAD();
    void OnClickNo();

    CLICK_TYPE clickType() const { return m_clickType; }

    UIText* m_textTitle = nullptr;
    UIText* m_textBest = nullptr;
    UIText* m_textBestValue = nullptr;
    UIText* m_textScore = nullptr;
    UIText* m_textScoreValue = nullptr;
    UIButton* m_btnCoin = nullptr;
    UIText* m_textCoinPrice = nullptr;
    UIImage* m_imgCoinIcon = nullptr;
    UIButton* m_btnAD = nullptr;
    UIText* m_textAD = nullptr;
    UIImage* m_imgADIcon = nullptr;
    UIButton* m_btnNo = nullptr;
    Node* m_transRootCoin = nullptr;

  private:
    Routine LayoutNextFrame();
    void OnRewarded();

    UICoin* m_coin = nullptr;
    UIImage* m_panel = nullptr;
    CLICK_TYPE m_clickType = CLICK_TYPE::NO;
    RoutineHandle m_layoutRoutine;
};
