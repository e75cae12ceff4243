/*
 * Shifts and heightens an inset safe area: y 34, height 700 become 47, 726.
 */
#include "util/ScreenSafeArea.h"

#include "engine/Screen.h"

Rect ScreenSafeArea::Adjust(Rect safeArea) {
    if (safeArea.y > 0) {
        safeArea.y += 13;
        safeArea.height += 26;
    }
    return safeArea;
}

Rect ScreenSafeArea::GetSafeArea() {
    return Adjust(Screen::safeArea());
}
