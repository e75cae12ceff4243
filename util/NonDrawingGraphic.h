#pragma once
// An invisible UI rectangle that still takes touches (hit areas larger than their art).
#include "engine/UIGraphic.h"

class NonDrawingGraphic : public UIGraphic {
  public:
    explicit NonDrawingGraphic(std::string name = "NonDrawingGraphic")
        : UIGraphic(std::move(name)) {
        raycastTarget = true;
    }

    void CollectDraw(DrawList&) const final {}
};
