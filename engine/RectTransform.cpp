/*
 * Works out a UI node's rectangle and local position from its anchors, pivot and sizeDelta. size()
 * climbs through the UI parents until a node's anchors meet or the reference canvas is reached,
 * and AnchorReference() builds on that size. SetAnchoredPosition() and ApplyLayout() both store
 * the position they wrote in m_lastLocal, so a later difference from localPosition() reveals a
 * move made through Node.
 */
#include "engine/RectTransform.h"

namespace {
constexpr Vector2 kReferenceCanvas{720, 1280};

const RectTransform* UIParent(const Node* n) {
    return n ? AsRectTransform(n->parent()) : nullptr;
}
}  // namespace

Vector2 RectTransform::ParentSize() const {
    if (auto* p = UIParent(this)) return p->size();
    return kReferenceCanvas;
}

Vector2 RectTransform::size() const {
    if (anchorMin == anchorMax) return sizeDelta;
    Vector2 ps = ParentSize();
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::layoutRect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::rect() const {
    Rect r = layoutRect();
    // Mirrors about the pivot: with pivot.x 0.25 and width 100, the left edge goes from -25 to
    // -75.
    if (IsPlacedMirrored()) r.x = -(r.x + r.width);
    return r;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    // Must come last, since the position is computed from the anchors and pivot set above.
    SetAnchoredPosition({0, 0});
}

Vector2 RectTransform::AnchorReference() const {
    // In the parent's local units, whose origin is the parent's pivot.
    auto* p = UIParent(this);
    Vector2 pp = p ? p->pivot : Vector2{0.5f, 0.5f};
    Vector2 ps = ParentSize();
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    // Anchors at 1 under a centred parent 720 wide give (1 - 0.5) * 720 = 360.
    return {(ax - pp.x) * ps.x, (ay - pp.y) * ps.y};
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = localPosition();
    if (lp == m_lastLocal) return m_anchored;
    return lp.xy() - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    m_anchored = p;
    Vector2 r = AnchorReference();
    m_lastLocal = {p.x + r.x, p.y + r.y, localPosition().z};
    SetLocalPosition(m_lastLocal);
}

void RectTransform::ApplyLayout() {
    Vector3 lp = localPosition();
    Vector2 r = AnchorReference();
    // Someone placed the node through Node since the last pass: that spot is the new anchor.
    if (lp != m_lastLocal) m_anchored = lp.xy() - r;
    Vector3 want{m_anchored.x + r.x, m_anchored.y + r.y, lp.z};
    if (want != lp) SetLocalPosition(want);
    m_lastLocal = want;
}
