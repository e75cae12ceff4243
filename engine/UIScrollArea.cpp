#include "engine/UIScrollArea.h"

#include <algorithm>

#include "engine/Canvas.h"

UIScrollArea::UIScrollArea(std::string name) : UIGraphic(std::move(name)) {
    raycastTarget = true;
    clipChildren = true;
    color = Color::clear();
}

void UIScrollArea::OnBeginDrag(const PointerEventData&) {
    m_dragging = true;
}

void UIScrollArea::OnEndDrag(const PointerEventData&) {
    m_dragging = false;
}

void UIScrollArea::Update() {
    const float lines = Input::mouseScrollDelta();
    if (lines == 0 || wheelStep <= 0 || !content || m_dragging || !IsUnderPointer()) return;
    // Lines towards the player show what follows: content moves up, or towards the reading
    // start in a list that only scrolls sideways.
    const float d = -lines * wheelStep;
    ScrollBy(vertical ? Vector2{0, d} : Vector2{content->IsPlacedMirrored() ? d : -d, 0});
}

bool UIScrollArea::IsUnderPointer() const {
    for (const Node* n = Input::Raycast(Input::mousePosition()); n; n = n->parent())
        if (n == this) return true;
    return false;
}

void UIScrollArea::OnDrag(const PointerEventData& e) {
    if (!m_dragging) return;
    const Canvas* canvas = Canvas::Of(this);
    float k = canvas ? canvas->scaleFactor() : 1.0f;
    // Screen pixels to this area's local units.
    Vector3 s = lossyScale();
    float sx = k * (s.x != 0 ? s.x : 1.0f), sy = k * (s.y != 0 ? s.y : 1.0f);
    float dx = e.delta.x / sx;
    if (content && content->IsPlacedMirrored()) dx = -dx;  // the finger moves the mirror image
    ScrollBy({dx, e.delta.y / sy});
}

void UIScrollArea::ScrollBy(Vector2 delta) {
    if (!content) return;
    Vector3 p = content->localPosition();
    if (horizontal) p.x += delta.x;
    if (vertical) p.y += delta.y;
    content->SetLocalPosition(p);
    Clamp();
    onValueChanged.Invoke(content->anchoredPosition());
}

void UIScrollArea::Clamp() {
    if (!content || content->parent() != this) return;
    // In layout (left-to-right) units: the content's position is one.
    Rect view = layoutRect();
    Rect c = content->layoutRect();
    Vector3 p = content->localPosition();
    // Content edges in this area's units are p + c.
    auto clampAxis = [](float pos, float cMin, float cSize, float vMin, float vSize,
                        bool startLow) {
        if (cSize <= vSize) return startLow ? vMin - cMin : vMin + vSize - (cMin + cSize);
        float lo = vMin + vSize - (cMin + cSize);  // content's far edge at the view's far edge
        float hi = vMin - cMin;                    // content's near edge at the view's near edge
        return std::clamp(pos, lo, hi);
    };
    p.x = clampAxis(p.x, c.x, c.width, view.x, view.width, true);
    // Vertical lists start at the top.
    p.y = clampAxis(p.y, c.y, c.height, view.y, view.height, false);
    content->SetLocalPosition(p);
}
