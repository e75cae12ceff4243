#pragma once
// Placement helpers: attach a created or pooled view under a root and place it in one call,
// and angles from directions (degrees, counter-clockwise from +x).
#include "engine/Math.h"

class Node;

namespace Util {

class Transform {
  public:
    // Reparents without keeping the world placement, then resets the local placement
    // (position zero, angles zero, scale one) or applies the given one, in the order parent,
    // position (world when isWorld), angles, scale.
    static void SetParent(Node* target, Node* root);
    static void SetParent(Node* target, Node* root, bool isWorld, Vector3 position);
    static void SetParent(Node* target, Node* root, bool isWorld, Vector3 position,
                          Vector3 localEulerAngles);
    static void SetParent(Node* target, Node* root, bool isWorld, Vector3 position,
                          Vector3 localEulerAngles, Vector3 localScale);

    static void SetZeroLocalPosZ(Node* target);

    static float GetAngle(float startX, float startY, float endX, float endY);
    static float GetAngle(Vector2 start, Vector2 end);
    static float GetAngleFromDirection(Vector2 direction);
    // The unit direction of an angle in degrees.
    static Vector2 GetPosFromAngle(float angle);
    static float GetRadianFromAngle(float angle);

    static constexpr float kRad2Deg = 57.295776f;
    static constexpr float kDeg2Rad = 0.017453292f;
};

}  // namespace Util
