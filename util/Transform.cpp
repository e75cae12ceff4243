/*
 * Places nodes under a parent and converts between directions and angles. The shorter SetParent
 * overloads fill in defaults and end in the six-argument one, and the angle overloads likewise
 * share one atan2 calculation.
 */
#include "util/Transform.h"

#include <cmath>

#include "engine/Node.h"

namespace Util {

void Transform::SetParent(Node* target, Node* root) {
    SetParent(target, root, false, Vector3::zero(), Vector3::zero(), Vector3::one());
}

void Transform::SetParent(Node* target, Node* root, bool isWorld, Vector3 position) {
    SetParent(target, root, isWorld, position, Vector3::zero(), Vector3::one());
}

void Transform::SetParent(Node* target, Node* root, bool isWorld, Vector3 position,
                          Vector3 localEulerAngles) {
    SetParent(target, root, isWorld, position, localEulerAngles, Vector3::one());
}

void Transform::SetParent(Node* target, Node* root, bool isWorld, Vector3 position,
                          Vector3 localEulerAngles, Vector3 localScale) {
    // A null target is ignored; a null root keeps the current parent but still applies the
    // placement.
    if (!target) return;
    // Must come first: the local values set below are relative to the new parent.
    if (root) target->SetParent(root, false);
    if (isWorld)
        target->SetPosition(position);
    else
        target->SetLocalPosition(position);
    target->SetLocalEulerAngles(localEulerAngles);
    target->SetLocalScale(localScale);
}

void Transform::SetZeroLocalPosZ(Node* target) {
    if (!target) return;
    Vector3 p = target->localPosition();
    target->SetLocalPosition({p.x, p.y, 0});
}

// The result lies between -180 and 180 degrees: from (0, 0) to (0, 5) gives 90, to (0, -5) gives
// -90.
float Transform::GetAngle(float startX, float startY, float endX, float endY) {
    return static_cast<float>(
               std::atan2(static_cast<double>(endY - startY), static_cast<double>(endX - startX))) *
           kRad2Deg;
}

float Transform::GetAngle(Vector2 start, Vector2 end) {
    return GetAngle(start.x, start.y, end.x, end.y);
}

float Transform::GetAngleFromDirection(Vector2 direction) {
    return GetAngle(0, 0, direction.x, direction.y);
}

// Inverse of GetAngleFromDirection, apart from length: 60 gives about (0.5, 0.87).
Vector2 Transform::GetPosFromAngle(float angle) {
    double r = static_cast<double>(angle * kDeg2Rad);
    return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
}

float Transform::GetRadianFromAngle(float angle) {
    return angle * kDeg2Rad;
}

}  // namespace Util
