#pragma once
// A visible UI rectangle with a colour. raycastTarget (from RectTransform) makes it receive
// pointer hits; off by default so decorations never swallow presses.
#include "engine/RectTransform.h"

class UIGraphic : public RectTransform {
  public:
    explicit UIGraphic(std::string name = "Graphic") : RectTransform(std::move(name)) {}

    Color color = Color::white();

    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }
};
