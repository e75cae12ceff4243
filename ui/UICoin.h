#pragma once
// The small coin counter that popups and the daily bonus put in a corner: coin icon, number
// and shop button. It shows the displayed count Data.uiCoin, which rises as flying coins
// land, not the balance. Icon and number are re-centred as a pair one frame after a change,
// once the number has been measured.
#include <string_view>

#include "engine/Event.h"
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
    ~UICoin() override;

    // Set by the template.
    UIButton* m_btnShop = nullptr;
    UIImage* m_recttransCoin = nullptr;  // flights aim at its position
    UIText* m_textCoin = nullptr;

    void SetActiveShopButton(bool isActive);
    void SetCoin();

    // How many counters are enabled now, and a notice when that changes (the HUD hides its
    // own counter while a popup shows one).
    static int shownCount() { return s_shownCount; }
    static Event<>& eventChangeShown() {
        static Event<> e;
        return e;
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnClickShop();
    Routine CenterNextFrame();

    RoutineHandle m_centerRoutine;
    void SetShown(bool shown);

    bool m_shown = false;
    static inline int s_shownCount = 0;
};
