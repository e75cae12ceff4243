#pragma once
// The UI coin flights of the daily bonus and the free-coins screen: pooled coins launched one
// by one from a start point to a coin counter's icon along random quadratic curves, each
// adding its share to the displayed coins when it lands.
#include <cstdint>

#include "engine/Math.h"
#include "ui/UICoinItem.h"

class Node;
class UICoin;

class UICoinFlight {
  public:
    static constexpr int32_t kCoinCount = 25;
    static constexpr float kLaunchInterval = 0.05f;

    // The control point of the curve from -> to: x between the segment's middle and one of
    // its ends (either end with equal chance); y a random value between a third and two
    // thirds of the rise, above from.y when offsetY, else as it is.
    static Vector3 GetBezierControl(Vector3 from, Vector3 to, bool offsetY);

    // Where a counter's icon is, in root's local space (z 0).
    static Vector3 IconPosition(const UICoin* coin, const Node* root);

    // Takes a coin from the pool, places it under root at from and flies it to `to` in time
    // seconds, scaling from 1 to endScale, carrying `coin` for the displayed count. Null when
    // no coin can be made (the displayed count is then raised at once).
    static UICoinItem* SendCoin(Node* root, Vector3 from, Vector3 to, Vector3 control, float time,
                                Vector3 endScale, int32_t coin, bool isLast,
                                UICoinItem::Arrive onArrive, Node* owner);

    // Readies `flights` overlapping flights before they are needed: the pooled coins and the
    // routine frames their moves run in, so that launching and landing allocate nothing.
    static void Prewarm(int32_t flights);

    // What every landing does: the coin sound, the coin's share added to the displayed count,
    // the coin back in the pool.
    static void Land(UICoinItem* coin);
};
