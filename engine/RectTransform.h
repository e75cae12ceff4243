#pragma once
// A UI node: a rectangle on the canvas (720 x 1280 reference units, y up). Its local
// position is the pivot's position relative to the parent's anchor point; anchors stretch it
// with its parent's rectangle when they differ.
#include "engine/Node.h"

class RectTransform : public Node {
public:
    explicit RectTransform(std::string name = "Rect") : Node(std::move(name)) {}

    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    Vector2 anchoredPosition() const { return localPosition().xy(); }
    void SetAnchoredPosition(Vector2 p) { SetLocalPosition({p.x, p.y, localPosition().z}); }
    // The rectangle in this node's local units, pivot at the origin.
    Rect rect() const;
    // Size after anchoring against the parent rectangle (sizeDelta when anchors meet).
    Vector2 size() const;
    void SetSize(Vector2 s) { sizeDelta = s; }

    // Receives pointer hits (buttons and backdrops set it).
    bool raycastTarget = false;
};
