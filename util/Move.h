#pragma once
// Timed routines that move a node or report a moving point: straight moves by time or by
// speed, Bezier paths of any order, a throw-and-fall parabola, and a homing move. Like the
// tweens, each returns the routine without running it; the caller starts it on an owner.
//
// Two stepping patterns:
//  A (by-time moves, curve and Bezier forms): step at once (p = dt / duration), then one step
//    per frame while p < 1; the final position and onComplete come one frame after p >= 1.
//  B (eased MoveBySpeed and the point MoveBySpeed): place the start at once; each frame step,
//    and finish in the same frame in which p reaches 1.
// A target that goes away ends the routine without callbacks, except MoveByTime (eased),
// which still calls onComplete.
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "util/AnimationCurve.h"
#include "util/EasingCurve.h"
#include "util/TweenTypes.h"

class Node;

namespace Util {

// Levels of de Casteljau points: level 0 holds the m control points (start first, end last),
// level i holds m - i working points, level m - 1 the current point. Routines own their copy.
using BezierArray = std::vector<std::vector<Vector3>>;

class Move {
  public:
    using EASING_TYPE = EasingCurve::EASING_TYPE;

    // Straight moves. isWorld: world position, else local position.
    static Routine MoveBySpeed(Node* target, Vector3 from, Vector3 to, bool isWorld,
                               bool isUnscaleTime, float speed, EASING_TYPE type,
                               OnComplete onComplete = nullptr);
    static Routine MoveBySpeed(Vector3 from, Vector3 to, float speed, OnChangeVector3 onChangePosi,
                               OnComplete onComplete = nullptr);
    static Routine MoveBySpeed(Node* target, Vector3 from, Vector3 to, bool isWorld,
                               bool isUnscaleTime, float delay, float speed, EASING_TYPE type,
                               OnComplete onComplete = nullptr);
    static Routine MoveBySpeed(Node* target, Vector3 from, Vector3 to, bool isWorld, float speed,
                               AnimationCurve curve, OnComplete onComplete = nullptr);
    static Routine MoveByTime(Node* target, Vector3 from, Vector3 to, bool isWorld, float time,
                              EASING_TYPE type, OnComplete onComplete = nullptr,
                              bool isUnscaledTIme = false);
    // The delay is always scaled time; the steps honour isUnscaledTIme.
    static Routine MoveByTime(Node* target, Vector3 from, Vector3 to, bool isWorld, float delay,
                              float time, EASING_TYPE type, OnComplete onComplete = nullptr,
                              bool isUnscaledTIme = false);
    static Routine MoveByTime(Node* target, Vector3 from, Vector3 to, bool isWorld, float time,
                              AnimationCurve curve, OnComplete onComplete = nullptr);

    // Rises by moveDelta.y at p = 1 while drifting by moveDelta.x, then falls until the
    // node's world y is -10 or less. Local position, z forced to 0.
    static Routine MoveParabolaTopPoint(Node* target, Vector3 moveDelta, float arriveTime,
                                        bool isUnscaleTime, OnComplete onComplete = nullptr);

    // Bezier paths by time.
    static Routine BezierMoveByTime(Vector3 from, Vector3 to, float moveTime,
                                    OnChangeVector3 onChangePosi, OnComplete onComplete = nullptr);
    static Routine BezierMoveByTime(Node* target, BezierArray array_move, bool isWorld,
                                    float moveTime, OnComplete onComplete = nullptr);
    static Routine BezierMoveByTime(BezierArray array_move, float moveTime, EASING_TYPE easing,
                                    OnChangeVector3Progress onChangePosi,
                                    OnComplete onComplete = nullptr);
    static Routine BezierMoveByTime(BezierArray array_move, float moveTime, AnimationCurve curve,
                                    OnChangeVector3Progress onChangePosi,
                                    OnComplete onComplete = nullptr);
    static Routine BezierMoveByTime(Node* target, BezierArray array_move, bool isWorld,
                                    bool isRealTime, float moveTime, EASING_TYPE easingType,
                                    OnComplete onComplete = nullptr);

    // Bezier paths by speed: duration = GetBezierDistance / speed, measured when first run.
    static Routine BezierMoveBySpeed(BezierArray arrayMove, float moveSpeed,
                                     OnChangeVector3 onChangePosi, OnComplete onComplete = nullptr);
    static Routine BezierMoveBySpeed(BezierArray arrayMove, float moveSpeed, EASING_TYPE easingType,
                                     OnChangeVector3 onChangePosi, OnComplete onComplete = nullptr);
    static Routine BezierMoveBySpeed(Vector3 from, Vector3 to, float moveSpeed,
                                     OnChangeVector3 onChangePosi, OnComplete onComplete = nullptr);
    static Routine BezierMoveBySpeed(Node* target, BezierArray array_move, bool isUnscaledTime,
                                     bool isWorld, float moveSpeed,
                                     OnComplete onComplete = nullptr);
    static Routine BezierMoveBySpeed(Node* target, BezierArray array_move, bool isWorld,
                                     float moveSpeed, EASING_TYPE easingType,
                                     OnComplete onComplete = nullptr);
    static Routine BezierMoveBySpeed(Node* moveTarget, BezierArray array_move, bool isWorld,
                                     float moveSpeed, OnChangeFloat onUpdate,
                                     OnComplete onComplete = nullptr);

    // Homing: the heading blends from startDirection towards the goal over
    // 1 / directChangeSpeed seconds; snaps onto the goal once within one frame's travel.
    static Routine MoveCurveToMovingTarget(Node* target, Vector3 to, Vector2 startDirection,
                                           float directChangeSpeed, float moveSpeed,
                                           OnChangeVector2 onChangeDirection = nullptr,
                                           OnComplete onComplete = nullptr);
    static Routine MoveCurveToMovingTarget(Node* target, Node* to, Vector2 startDirection,
                                           float directChangeSpeed, float moveSpeed,
                                           OnChangeVector2 onChangeDirection = nullptr,
                                           OnComplete onComplete = nullptr);

    // Quadratic pyramids [from, control, to].
    static BezierArray GetRandomBezierPosSmall(Vector3 from, Vector3 to);
    static BezierArray GetRandomBezierPosSmall(Vector3 from, Vector3 secPosi, Vector3 to);
    static BezierArray GetRandomBezierPosMissile(Vector3 from, Vector3 to);
    static BezierArray GetRandomBezierPos(Vector3 from, Vector3 to);
    static BezierArray MakeBezierArray(const std::vector<Vector3>& controlPoints);

    // Path length by 20 chords. Overwrites the working levels.
    static float GetBezierDistance(BezierArray& arrayMove);
    // de Casteljau at k (clamped to [0, 1]); fills the working levels, returns the point.
    static Vector3 EvaluateBezier(BezierArray& arrayMove, float k);
};

}  // namespace Util
