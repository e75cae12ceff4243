#include "engine/RectTransform.h"

Vector2 RectTransform::size() const {
    if (anchorMin == anchorMax) return sizeDelta;
    Vector2 parentSize{720, 1280};
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) parentSize = p->size();
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}
