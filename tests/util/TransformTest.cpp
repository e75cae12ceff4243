/*
 * Checks helpers that re-parent a node with a given placement, and helpers that turn directions
 * into degrees and back. The parenting test moves one node between two parents and relies on that
 * order, as each call starts from what the last one left. Parent b is offset and scaled, so local
 * and world placement give different numbers.
 */
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "util/Transform.h"

using Util::Transform;

TEST(Transform, SetParentPlacesInTheGivenOrder) {
    Node root("root");
    Node* a = root.AddChild<Node>("a");
    Node* b = root.AddChild<Node>("b");
    b->SetLocalPosition({10, 0, 0});
    b->SetLocalScale({2, 2, 1});
    Node* view = a->AddChild<Node>("view");
    // None of these are defaults, so the reset to zero position, zero angles and unit scale is
    // visible.
    view->SetLocalPosition({3, 3, 3});
    view->SetLocalEulerAngles({0, 0, 45});
    view->SetLocalScale({5, 5, 5});

    Transform::SetParent(view, b);
    EXPECT_EQ(view->parent(), b);
    EXPECT_EQ(view->localPosition(), Vector3::zero());
    EXPECT_EQ(view->localEulerAngles(), Vector3::zero());
    EXPECT_EQ(view->localScale(), Vector3::one());

    Transform::SetParent(view, a, false, {1, 2, 0});
    EXPECT_EQ(view->parent(), a);
    EXPECT_EQ(view->localPosition(), (Vector3{1, 2, 0}));

    // With true the position is a world position: b lies at x = 10 with scale 2, so (12 - 10) / 2
    // = 1 and 4 / 2 = 2.
    Transform::SetParent(view, b, true, {12, 4, 0}, {0, 0, 30});
    EXPECT_EQ(view->localPosition(), (Vector3{1, 2, 0}));  // world (12, 4) under b
    EXPECT_EQ(view->localEulerAngles(), (Vector3{0, 0, 30}));
    EXPECT_EQ(view->localScale(), Vector3::one());

    Transform::SetParent(view, b, false, {0, 0, 0}, {0, 0, 0}, {3, 3, 3});
    EXPECT_EQ(view->localScale(), (Vector3{3, 3, 3}));

    view->SetLocalPosition({1, 2, 7});
    Transform::SetZeroLocalPosZ(view);
    EXPECT_EQ(view->localPosition(), (Vector3{1, 2, 0}));
    Transform::SetParent(nullptr, b);  // tolerated
}

TEST(Transform, AnglesFromDirections) {
    EXPECT_FLOAT_EQ(Transform::GetAngle(0, 0, 1, 1), 45.0f);
    EXPECT_FLOAT_EQ(Transform::GetAngle(Vector2{1, 1}, Vector2{1, 3}), 90.0f);
    EXPECT_FLOAT_EQ(Transform::GetAngleFromDirection({-1, 0}), 180.0f);
    // The length has no effect, and downward directions come out negative, not as 270.
    EXPECT_FLOAT_EQ(Transform::GetAngleFromDirection({0, -2}), -90.0f);
    Vector2 up = Transform::GetPosFromAngle(90);
    EXPECT_NEAR(up.x, 0, 1e-6);
    EXPECT_NEAR(up.y, 1, 1e-6);
    EXPECT_EQ(Transform::GetRadianFromAngle(180), 180 * 0.017453292f);
}
