#include "engine/RectTransform.h"

namespace {
constexpr Vector2 kReferenceCanvas{720, 1280};

const RectTransform* UIParent(const Node* n) {
    return n ? dynamic_cast<const RectTransform*>(n->parent()) : nullptr;
}
}  // namespace

Vector2 RectTransform::ParentSize() const {
    if (auto* p = UIParent(this)) return p->size();
    return kReferenceCanvas;
}

Vector2 RectTransform::SizeFor(Vector2 parentSize) const {
    if (anchorMin == anchorMax) return sizeDelta;
    return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Vector2 RectTransform::size() const { return SizeFor(ParentSize()); }

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

Vector2 RectTransform::AnchorReferenceFor(Vector2 ps, Vector2 pp) const {
    // Anchor reference in the parent's local units (origin at the parent's pivot).
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {(ax - pp.x) * ps.x, (ay - pp.y) * ps.y};
}

Vector2 RectTransform::AnchorReference() const {
    auto* p = UIParent(this);
    Vector2 pp = p ? p->pivot : Vector2{0.5f, 0.5f};
    return AnchorReferenceFor(ParentSize(), pp);
}

void RectTransform::KeepAnchorsAfterResize(Vector2 oldSize) {
    Vector2 newSize = size();
    if (oldSize == newSize) return;
    for (size_t i = 0; i < childCount(); ++i) {
        auto* c = dynamic_cast<RectTransform*>(GetChild(i));
        if (!c) continue;
        Vector2 childOld = c->SizeFor(oldSize);
        Vector2 shift = c->AnchorReferenceFor(newSize, pivot) - c->AnchorReferenceFor(oldSize, pivot);
        Vector3 lp = c->localPosition();
        c->SetLocalPosition({lp.x + shift.x, lp.y + shift.y, lp.z});
        c->KeepAnchorsAfterResize(childOld);
    }
}
