/*
 * Fits a portrait area into the output and converts points between window and screen space.
 * SetOutputSize stores the sizes and viewport that the conversions read and resets the safe area,
 * so SetSafeAreaInsets has to come after it.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <cmath>

void Screen::SetOutputSize(int outputW, int outputH, int windowW, int windowH) {
    // At least 1, so the divisions here and in the conversions never meet a zero.
    s_outputW = std::max(outputW, 1);
    s_outputH = std::max(outputH, 1);
    s_windowW = std::max(windowW, 1);
    s_windowH = std::max(windowH, 1);
    int w = s_outputW, h = s_outputH;
    // A 1920 x 1080 output gives w = 608 (607.5 rounded) and a viewport starting at x = 656.
    if ((float)w / (float)h > kPortraitAspect)
        w = std::max(1, (int)std::lround(h * kPortraitAspect));
    s_viewport = {(s_outputW - w) / 2, (s_outputH - h) / 2, w, h};
    s_width = w;
    s_height = h;
    s_safeArea = {0, 0, (float)w, (float)h};
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
    s_safeArea = {left, bottom, std::max(0.0f, s_width - left - right),
                  std::max(0.0f, s_height - bottom - top)};
}

Vector2 Screen::WindowToScreen(Vector2 p) {
    float sx = (float)s_outputW / (float)s_windowW;
    float sy = (float)s_outputH / (float)s_windowH;
    float ox = p.x * sx - (float)s_viewport.x;
    float oy = p.y * sy - (float)s_viewport.y;
    // Flips y: the viewport's bottom edge becomes 0.
    return {ox, (float)s_viewport.h - oy};
}

Vector2 Screen::ScreenToWindow(Vector2 s) {
    float sx = (float)s_outputW / (float)s_windowW;
    float sy = (float)s_outputH / (float)s_windowH;
    float ox = s.x + (float)s_viewport.x;
    float oy = (float)s_viewport.h - s.y + (float)s_viewport.y;
    return {ox / sx, oy / sy};
}

Vector2 Screen::NormalizedToWindow(Vector2 n) {
    return {n.x * s_windowW, n.y * s_windowH};
}
