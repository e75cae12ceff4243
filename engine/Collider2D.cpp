/*
 * Hit-tests in local space, negating the x offset when the node is placed mirrored.
 */
#include "engine/Collider2D.h"

bool Collider2D::OverlapPoint(Vector2 world) const {
    Vector3 local = InverseTransformPoint({world.x, world.y, 0});
    float ox = IsPlacedMirrored() ? -offset.x : offset.x;
    Rect box{ox - size.x * 0.5f, offset.y - size.y * 0.5f, size.x, size.y};
    return box.Contains(local.xy());
}
