#pragma once
// The in-game HUD's coin counter as the popups see it: a popup's own counter is laid exactly
// over the HUD's number, icon and shop button. The HUD lives in the board's views, above the
// popups' layer, and implements this.
class Node;

class CoinHud {
  public:
    // The coin number's centre, the icon's centre and the shop button (world nodes).
    virtual Node* coinNumber() const = 0;
    virtual Node* coinIconCenter() const = 0;
    virtual Node* coinShopButton() const = 0;
    // The number's size and the shop button's side, world units.
    virtual float coinEm() const = 0;
    virtual float coinButtonSize() const = 0;

  protected:
    ~CoinHud() = default;
};
