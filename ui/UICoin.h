#pragma once
// The small coin counter that popups and the daily bonus put in a corner: coin icon, number
// and shop button. It shows the displayed count Data.uiCoin, which rises as flying coins
// land, not the balance. Icon and number are re-centred as a pair one frame after a change,
// once the number has been measured.
#include <string_view>

#include "engine/RectTransform.h"
#include "engine/Routine.h"

class UIButton;
class UIImage;
class UIText;

class UICoin : public RectTransform {
  public:
    static constexpr std::string_view kClassName = "UICoin";
    // Space between the icon and the number, each side of the centre (canvas units).
    static constexpr float kGap = 3.0f;

    UICoin() : RectTransform("UICoin") {}

    // Set by the template.
    UIButton* m_btnShop = nullptr;
    UIImage* m_recttransCoin = nullptr;  // flights aim at its position
    UIText* m_textCoin = nullptr;

    void SetActiveShopButton(bool isActive);
    void SetCoin();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnClickShop();
    Routine CenterNextFrame();

    RoutineHandle m_centerRoutine;
};
