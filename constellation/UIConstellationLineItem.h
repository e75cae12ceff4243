#pragma once
// One line of the constellation book's picture, from a star to the star it leads to: bright
// when that star is lit, faint when not.
#include <string_view>

#include "engine/RectTransform.h"

class UIImage;

class UIConstellationLineItem : public RectTransform {
  public:
    static constexpr std::string_view kClassName = "UIConstellationLineItem";
    static constexpr float kThickness = 2;
    static constexpr float kUnlitAlpha = 0.4f;

    UIConstellationLineItem() : RectTransform("UIConstellationLineItem") {}

    // Set by the template; the rectangle's pivot is its left end.
    UIImage* m_imgLine = nullptr;
    RectTransform* m_rectTransLine = nullptr;

    void SetLine(Vector3 startPos, Vector3 endPos, bool isClear);
    void SetLineDistance(float distance);
    void SetAngle(float angle);
    static float GetAngle(Vector3 startPos, Vector3 endPos);
};
