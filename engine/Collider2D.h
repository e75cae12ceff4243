#pragma once
// A box on a world node that receives the pointer: size and offset in the node's local units
// (so it turns and scales with the node). Presses that no UI rectangle took go to the
// top-most collider under the pointer (the last in hierarchy order). The events carry the
// pointer; a node may also derive from Collider2D and override the handler methods.
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Node.h"

class Collider2D : public Node, public IPointerHandler {
  public:
    explicit Collider2D(std::string name = "Collider") : Node(std::move(name)) {}

    Vector2 size{1, 1};
    Vector2 offset{0, 0};
    bool enabled = true;

    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerClick;
    Event<const PointerEventData&> onDrag;

    bool OverlapPoint(Vector2 world) const;

    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
};
