#pragma once
// A minimal scroll view: dragging inside it, or the mouse wheel over it, moves content (a
// child rectangle) along the enabled axes, kept so that content covers the area where it is
// larger than it and sits at the top-left where it is smaller. Children are drawn and hit
// only inside the area.
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/UIGraphic.h"

class UIScrollArea : public UIGraphic, public IPointerHandler {
  public:
    explicit UIScrollArea(std::string name = "Scroll");

    RectTransform* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    // Canvas units one wheel line moves content; 0 leaves the wheel to the owner (a list
    // that also answers it away from the area).
    float wheelStep = 72;
    // Raised with content's anchoredPosition after it moved.
    Event<Vector2> onValueChanged;

    bool IsDragHandler() const override { return true; }
    void OnBeginDrag(const PointerEventData&) override;
    void OnDrag(const PointerEventData&) override;
    void OnEndDrag(const PointerEventData&) override;
    void Update() override;

    // Moves content by delta canvas units (clamped).
    void ScrollBy(Vector2 delta);
    // Re-applies the bounds (after content changed size).
    void Clamp();
    bool isDragging() const { return m_dragging; }
    // Whether a press at the pointer would land in this area (not on anything over it).
    bool IsUnderPointer() const;

  private:
    bool m_dragging = false;
};
