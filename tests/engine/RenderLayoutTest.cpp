// UI rectangles: placement by anchors and pivot against the parent, following the parent's
// size, and positions set through Node (tweens) surviving the layout pass.
#include <gtest/gtest.h>

#include "engine/RectTransform.h"

namespace {

struct AnchorCase {
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect want;  // in the parent's local units (parent is 400 x 200, centred pivot)
};

class RenderLayout : public ::testing::TestWithParam<AnchorCase> {};

Rect InParent(const RectTransform& r) {
    Rect local = r.rect();
    Vector3 p = r.localPosition();
    return {local.x + p.x, local.y + p.y, local.width, local.height};
}

TEST_P(RenderLayout, RectangleSitsWhereItsAnchorsSay) {
    const AnchorCase& c = GetParam();
    RectTransform parent("parent");
    parent.sizeDelta = {400, 200};
    auto* r = parent.AddChild<RectTransform>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    r->sizeDelta = c.sizeDelta;
    if (c.anchored != Vector2{0, 0}) r->SetAnchoredPosition(c.anchored);
    r->ApplyLayout();
    Rect got = InParent(*r);
    EXPECT_NEAR(got.x, c.want.x, 1e-3f);
    EXPECT_NEAR(got.y, c.want.y, 1e-3f);
    EXPECT_NEAR(got.width, c.want.width, 1e-3f);
    EXPECT_NEAR(got.height, c.want.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, RenderLayout,
    ::testing::Values(
        // Centred: the plain case.
        AnchorCase{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40}, {-15, 0, 50, 40}},
        // Full stretch with no position set: exactly the parent.
        AnchorCase{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}},
        // Top band, inset by 10 on each side.
        AnchorCase{{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 30}, {-190, 60, 380, 30}},
        // Bottom-left corner with a pivot at its own corner.
        AnchorCase{{0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 30}, {-195, -95, 30, 30}}));

TEST(RenderLayoutFollow, PlacementFollowsParentSizeAndHonoursNodeMoves) {
    RectTransform parent("parent");
    parent.sizeDelta = {400, 200};
    auto* top = parent.AddChild<RectTransform>();
    top->SetAnchor({0.5f, 1});
    top->SetAnchoredPosition({0, -10});
    parent.sizeDelta = {400, 600};
    top->ApplyLayout();
    EXPECT_NEAR(top->localPosition().y, 290, 1e-3f);

    // A tween writes the local position: the pass keeps it and re-bases the anchor on it.
    top->SetLocalPosition({30, 250, 0});
    top->ApplyLayout();
    EXPECT_NEAR(top->localPosition().x, 30, 1e-3f);
    EXPECT_NEAR(top->localPosition().y, 250, 1e-3f);
    EXPECT_NEAR(top->anchoredPosition().y, -50, 1e-3f);
    parent.sizeDelta = {400, 200};
    top->ApplyLayout();
    EXPECT_NEAR(top->localPosition().y, 50, 1e-3f);
}

}  // namespace
