#pragma once
// One card of the daily-bonus strip: the day, the coins, and its state (a later day, taken,
// or today's, which glows).
#include <string_view>

#include "data/DailyBonusReward.h"
#include "engine/RectTransform.h"

class UIImage;
class UIText;

class UIDailyBonusItem : public RectTransform {
  public:
    enum class DAILY_BONUS_TYPE : int32_t {
        REWARD_ENABLE = 0,
        REWARD_COMPLETE = 1,
        REWARD_READY = 2
    };
    static constexpr std::string_view kClassName = "UIDailyBonusItem";
    static constexpr Vector2 kSize{166, 196};
    static constexpr Vector2 kWideSize{300, 196};

    UIDailyBonusItem() : RectTransform("UIDailyBonusItem") {}

    // Set by the template.
    RectTransform* m_rectPad = nullptr;
    RectTransform* m_rectPadLight = nullptr;
    RectTransform* m_rectCover = nullptr;
    Node* m_objReady = nullptr;
    Node* m_objRewarded = nullptr;
    UIText* m_textReward = nullptr;
    UIText* m_textDay = nullptr;
    Node* m_transCoin = nullptr;  // the coin picture, where the card's coins are drawn

    void SetData(const DailyBonusReward& dailyBonusData, DAILY_BONUS_TYPE type);
    DAILY_BONUS_TYPE type() const { return m_type; }

    // The day label: the "Day" text with the day number in its {0}, or after it.
    static std::string DayText(int32_t day);

  private:
    DAILY_BONUS_TYPE m_type = DAILY_BONUS_TYPE::REWARD_ENABLE;
};

// Registers the card's template "UIDailyBonusItem".
void RegisterDailyBonusTemplates();
