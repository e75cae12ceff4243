#pragma once
// A UI node: a rectangle on the canvas (720 x 1280 reference units, y up). Its local origin is
// its pivot, placed at anchoredPosition from the anchor reference point (the anchors
// interpolated by the pivot inside the parent's rectangle); anchors that differ stretch the
// rectangle with its parent. The placement follows the parent's size at every layout pass
// (each frame before drawing and before hit tests). Moving the node through Node's position
// setters (tweens) is honoured: the next pass takes the new spot as its anchored position.
#include "engine/Node.h"

class RectTransform : public Node {
  public:
    explicit RectTransform(std::string name = "Rect") : Node(std::move(name)) {
        SetKind(NodeKind::Rect);
    }

    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    Vector2 anchoredPosition() const;
    // Places the pivot at once (against the parent's current rectangle).
    void SetAnchoredPosition(Vector2 p);
    // The rectangle in this node's local units, pivot at the origin, as drawn and hit (the
    // mirror image of layoutRect when the node is placed mirrored).
    Rect rect() const;
    // The rectangle as layouts see it (left to right).
    Rect layoutRect() const;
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
    // Re-places the pivot from anchoredPosition against the parent's current rectangle.
    void ApplyLayout();

  private:
    Vector2 AnchorReference() const;

    Vector2 m_anchored{0, 0};
    Vector3 m_lastLocal{0, 0, 0};  // what the last layout wrote
};

// The node as a UI rectangle, or null (a kind check, not a type test).
inline RectTransform* AsRectTransform(Node* n) {
    return n && n->kind() != NodeKind::Plain ? static_cast<RectTransform*>(n) : nullptr;
}
inline const RectTransform* AsRectTransform(const Node* n) {
    return n && n->kind() != NodeKind::Plain ? static_cast<const RectTransform*>(n) : nullptr;
}
