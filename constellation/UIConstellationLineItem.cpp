/*
 * Lays a thin rectangle from one star to the next by setting its length, angle and brightness.
 */
#include "constellation/UIConstellationLineItem.h"

#include <cmath>

#include "engine/UIImage.h"

void UIConstellationLineItem::SetLine(Vector3 startPos, Vector3 endPos, bool isClear) {
    SetLineDistance((endPos - startPos).xy().Length());
    SetAngle(GetAngle(startPos, endPos));
    if (m_imgLine) m_imgLine->color = {1, 1, 1, isClear ? 1.0f : kUnlitAlpha};
}

void UIConstellationLineItem::SetLineDistance(float distance) {
    if (m_rectTransLine) m_rectTransLine->SetSize({distance, kThickness});
}

void UIConstellationLineItem::SetAngle(float angle) {
    if (m_rectTransLine) m_rectTransLine->SetLocalEulerAngles({0, 0, angle});
}

float UIConstellationLineItem::GetAngle(Vector3 startPos, Vector3 endPos) {
    // Radians to degrees, with the direction kept in all quadrants: straight up gives 90, straight
    // left 180.
    return std::atan2(endPos.y - startPos.y, endPos.x - startPos.x) * 57.295776f;
}
