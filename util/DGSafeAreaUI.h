#pragma once
// A UI rectangle that fits itself to the screen's safe area (ScreenSafeArea's adjusted
// rectangle) when it starts; with no bottom inset it keeps its layout.
#include "engine/RectTransform.h"

class DGSafeAreaUI : public RectTransform {
  public:
    explicit DGSafeAreaUI(std::string name = "DGSafeAreaUI") : RectTransform(std::move(name)) {}

    // Sets the anchors from the safe area and screen size in pixels.
    void Apply(Rect safeArea, float screenWidth, float screenHeight);
    void Apply();

  protected:
    void Start() override { Apply(); }
};
