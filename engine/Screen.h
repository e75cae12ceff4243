#pragma once
// The game's screen: the portrait area the game draws into, in output pixels. On a window
// wider than 9:16 the area is centred with black margins; on taller ones it fills the window
// (the camera and canvas grow in height). Screen coordinates have their origin at the area's
// bottom-left corner, y up; window coordinates are SDL's (top-left origin, window points).
#include <SDL.h>

#include "engine/Math.h"

class Screen {
  public:
    static constexpr float kPortraitAspect = 9.0f / 16.0f;  // width / height

    // Size of the game area in output pixels.
    static int width() { return s_width; }
    static int height() { return s_height; }
    static float dpi() { return s_dpi; }
    // Safe area inside the game area, screen pixels (bottom-left origin).
    static Rect safeArea() { return s_safeArea; }

    // The game area inside the output, output pixels, top-left origin (SDL viewport).
    static SDL_Rect viewport() { return s_viewport; }
    static int outputWidth() { return s_outputW; }
    static int outputHeight() { return s_outputH; }

    // Window points -> screen pixels and back (margins map outside [0, width] x [0, height]).
    static Vector2 WindowToScreen(Vector2 windowPoint);
    static Vector2 ScreenToWindow(Vector2 screen);
    // Normalised touch coordinates (0..1 of the window) -> window points.
    static Vector2 NormalizedToWindow(Vector2 n);

    // Set by App at start-up and on every resize. windowW/H are in window points (events'
    // units), outputW/H in pixels (they differ on high-density displays).
    static void SetOutputSize(int outputW, int outputH, int windowW, int windowH);
    static void SetDpi(float dpi) { s_dpi = dpi > 0 ? dpi : 96.0f; }
    // Insets in screen pixels from each edge (phones with notches); resets on resize.
    static void SetSafeAreaInsets(float left, float bottom, float right, float top);

  private:
    static inline int s_width = 540, s_height = 960;
    static inline int s_outputW = 540, s_outputH = 960;
    static inline int s_windowW = 540, s_windowH = 960;
    static inline float s_dpi = 96.0f;
    static inline SDL_Rect s_viewport{0, 0, 540, 960};
    static inline Rect s_safeArea{0, 0, 540, 960};
};
