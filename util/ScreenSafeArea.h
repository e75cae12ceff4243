#pragma once
// The screen's safe area in pixels (bottom-left origin) with the game's vertical margin: when
// the safe area starts above the bottom edge it is moved up by 13 and made 26 taller.
#include "engine/Math.h"

class ScreenSafeArea {
  public:
    static Rect GetSafeArea();
    static Rect Adjust(Rect safeArea);
};
