#pragma once
// A UI node: a rectangle on the canvas (720 x 1280 reference units, y up). Its local origin is
// its pivot. localPosition places the pivot relative to the parent's pivot; anchoredPosition
// places it relative to the anchor reference point (the anchors interpolated by the pivot
// inside the parent's rectangle). Anchors that differ stretch the rectangle with its parent.
// Both agree for the default centred anchors.
#include "engine/Node.h"

class RectTransform : public Node {
public:
    explicit RectTransform(std::string name = "Rect") : Node(std::move(name)) {}

    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    Vector2 anchoredPosition() const { return localPosition().xy() - AnchorReference(); }
    void SetAnchoredPosition(Vector2 p) {
        Vector2 r = AnchorReference();
        SetLocalPosition({p.x + r.x, p.y + r.y, localPosition().z});
    }
    // The rectangle in this node's local units, pivot at the origin.
    Rect rect() const;
    // Size after anchoring against the parent rectangle (sizeDelta when anchors meet).
    Vector2 size() const;
    void SetSize(Vector2 s) { sizeDelta = s; }
    // Fills the parent: anchors 0..1, no size delta, centred.
    void Stretch();
    // Sets anchors and pivot together (e.g. {0.5, 1} for top-centre).
    void SetAnchor(Vector2 anchor) { anchorMin = anchorMax = pivot = anchor; }

    // Receives pointer hits (buttons and backdrops set it). A hit graphic that is not a
    // button still swallows the press, so a backdrop shields what lies below it.
    bool raycastTarget = false;
    // Children are drawn and hit only inside this rectangle (scroll areas).
    bool clipChildren = false;

    // The parent's rectangle size, or the reference canvas when there is no UI parent.
    Vector2 ParentSize() const;
    // Keeps anchoredPosition of every descendant when this rectangle's size changes from
    // oldSize (canvas resize): positions are stored relative to the parent pivot.
    void KeepAnchorsAfterResize(Vector2 oldSize);

    Vector2 SizeFor(Vector2 parentSize) const;
    Vector2 AnchorReferenceFor(Vector2 parentSize, Vector2 parentPivot) const;

private:
    Vector2 AnchorReference() const;
};
