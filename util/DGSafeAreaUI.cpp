/*
 * Turns a pixel rectangle into anchors, which are fractions of the screen size.
 */
#include "util/DGSafeAreaUI.h"

#include "engine/Screen.h"
#include "util/ScreenSafeArea.h"

void DGSafeAreaUI::Apply(Rect safeArea, float screenWidth, float screenHeight) {
    if (safeArea.y == 0 || screenWidth <= 0 || screenHeight <= 0) return;
    // A bottom inset of 102 on a screen 2436 high puts anchorMin.y at about 0.042.
    anchorMin = {safeArea.x / screenWidth, safeArea.y / screenHeight};
    anchorMax = {(safeArea.x + safeArea.width) / screenWidth,
                 (safeArea.y + safeArea.height) / screenHeight};
}

void DGSafeAreaUI::Apply() {
    Apply(ScreenSafeArea::GetSafeArea(), static_cast<float>(Screen::width()),
          static_cast<float>(Screen::height()));
}
