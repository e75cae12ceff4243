#pragma once
// A UI image: its sprite stretched over the rectangle (Simple), drawn as a 9-slice with the
// sprite's borders kept at their size (Sliced), or cut to fillAmount along one axis (Filled).
// With no sprite it draws a plain rectangle in its colour (backdrops, fades); a sprite that
// failed to load draws nothing.
#include <string_view>

#include "engine/DrawList.h"
#include "engine/UIGraphic.h"

class UIImage : public UIGraphic {
  public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1 };

    explicit UIImage(std::string name = "Image") : UIGraphic(std::move(name)) {}

    const Sprite* sprite = nullptr;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0: fills from the left (bottom); 1: from the right (top).
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    // Keeps the sprite's aspect inside the rectangle (Simple and Filled).
    bool preserveAspect = false;
    // Scales the 9-slice borders (larger: thinner borders).
    float pixelsPerUnitMultiplier = 1.0f;
    bool additive = false;
    // A simple (not sliced) image that covers the whole window behind the game frame, as
    // the sky does (see DrawItem::fillsWindow).
    bool fillsWindow = false;

    void SetSprite(const Sprite* s) { sprite = s; }
    void SetSprite(std::string_view name);
    // Size the rectangle to the sprite's own size (100 canvas units per world unit).
    void SetNativeSize();

    void CollectDraw(DrawList& list) const override;

  private:
    void AddQuad(DrawList& list, const DrawItem& base, float x0, float y0, float x1, float y1,
                 int sx0, int sy0, int sx1, int sy1) const;
};
