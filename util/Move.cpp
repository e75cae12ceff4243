/*
 * Advances positions frame by frame inside coroutines. The public functions mostly just pick the
 * arguments for a few shared routines in the anonymous namespace, which differ in how progress p
 * becomes a position and in whether a node or a callback receives it. Apart from homing, which
 * steers by distance, a routine advances p from the frame time and the duration and derives the
 * position from p alone. Nodes are held as NodeRef and looked up again after each wait, since one
 * may be gone by then. Bezier evaluation overwrites its pyramid, so each routine works on its own
 * copy.
 */
#include "util/Move.h"

#include <algorithm>
#include <cmath>

#include "engine/AccessibilityOptions.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "util/Transform.h"
#include "util/Tween.h"

namespace Util {

namespace {

using EASING_TYPE = EasingCurve::EASING_TYPE;

// Less motion: things that fly or slide are where they go at once.
float Motion(float seconds) {
    // Asked again on each step rather than once per move, so a move under way follows a change in
    // what MotionTime returns. Delays do not pass through here.
    return AccessibilityOptions::MotionTime(seconds);
}
float FrameTime(bool unscaled) {
    return unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
}
float Clamp01(float x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// A speed that is not positive would never arrive; it jumps to the end like a zero duration.
float DurationFor(float distance, float speed) {
    // A distance of 10 at speed 4 gives 2.5 seconds; a speed of 0 or -4 gives 0.
    return speed > 0 ? distance / speed : 0;
}

// A vector shorter than 1e-5 has no usable direction and becomes zero instead of being divided by
// almost nothing. Callers must cope with a zero result.
Vector3 Normalized(Vector3 v) {
    float m = v.Magnitude();
    return m > 1e-5f ? Vector3{v.x / m, v.y / m, v.z / m} : Vector3::zero();
}
// For homing, a zero result means the node stays where it is for that step.
Vector2 Normalized(Vector2 v) {
    float m = v.Length();
    return m > 1e-5f ? Vector2{v.x / m, v.y / m} : Vector2{0, 0};
}

bool Place(const NodeRef& target, bool isWorld, Vector3 p) {
    Node* n = target.get();
    // False is the signal that the node is gone; most routines answer it by ending without
    // onComplete.
    if (!n) return false;
    if (isWorld)
        n->SetPosition(p);
    else
        n->SetLocalPosition(p);
    return true;
}

// Puts a pyramid into the shape the evaluation expects: one level per control point, each
// one point shorter than the one below. Allocates only for a malformed array.
void Normalize(BezierArray& a) {
    // Level 0 decides the shape: three control points give levels of 3, 2 and 1 points. If level 0
    // is missing or empty the whole array becomes empty, so afterwards a non-empty array is sure
    // to have a first point.
    size_t m = a.empty() ? 0 : a[0].size();
    if (a.size() != m) a.resize(m);
    for (size_t i = 1; i < m; ++i)
        if (a[i].size() != m - i) a[i].resize(m - i);
}

// The single point of the top level, which holds the result of the latest evaluation. With one
// control point the top level is level 0, so that point is returned.
Vector3 CurrentPoint(const BezierArray& a) {
    return a.empty() || a.back().empty() ? Vector3::zero() : a.back()[0];
}
Vector3 StartPoint(const BezierArray& a) {
    return a.empty() || a[0].empty() ? Vector3::zero() : a[0][0];
}

// ---- Bezier routines (pattern A) ----

struct LinearShape {
    float operator()(float p) const { return p; }
};
// An easing may leave the range 0 to 1; BezierRoutine clamps the result, so an overshoot holds at
// the end of the path instead of passing it.
struct EasedShape {
    EASING_TYPE type;
    float operator()(float p) const { return EasingCurve::GetValue(0, 1, p, type); }
};
struct CurveShape {
    AnimationCurve curve;
    float operator()(float p) const { return curve.Evaluate(p); }
};

// Places a node on the path; optionally reports p after each step.
struct TargetSink {
    NodeRef target;
    bool isWorld;
    OnChangeFloat onUpdate;
    // A node that is already gone ends the routine here, before any step or callback.
    bool Begin(const BezierArray& a) { return Place(target, isWorld, StartPoint(a)); }
    bool Step(Vector3 cur, float p) {
        // The node moves before onUpdate runs, so the callback sees it at its new position.
        if (!Place(target, isWorld, cur)) return false;
        if (onUpdate) onUpdate(p);
        return true;
    }
    // Does not call onUpdate again: the last step has already reported the final p.
    bool End(Vector3 cur) { return Place(target, isWorld, cur); }
};
// Reports the point, the start first.
struct PointSink {
    OnChangeVector3 onChangePosi;
    bool Begin(const BezierArray& a) {
        if (onChangePosi) onChangePosi(StartPoint(a));
        return true;
    }
    bool Step(Vector3 cur, float) {
        if (onChangePosi) onChangePosi(cur);
        return true;
    }
    // The end is reported through Step, so a listener hears the final point once more, one frame
    // after the last step.
    bool End(Vector3 cur) { return Step(cur, 1); }
};
// Reports point and unclamped p; nothing at the start, (point, 1) at the end.
struct PointProgressSink {
    OnChangeVector3Progress onChangePosi;
    bool Begin(const BezierArray&) { return true; }
    bool Step(Vector3 cur, float p) {
        if (onChangePosi) onChangePosi(cur, p);
        return true;
    }
    // A listener may get 1.2 from the last step and then exactly 1 from this call, so 1 marks the
    // end.
    bool End(Vector3 cur) { return Step(cur, 1); }
};

// Drives every Bezier form. The sink gets Begin once, Step once per frame and End once; false from
// any of them ends the routine without onComplete. The parameters are taken by value because the
// coroutine outlives the call that built it, and references to the caller's locals would dangle.
template <typename Sink, typename Shape>
Routine BezierRoutine(BezierArray pyramid, float timeOrSpeed, bool bySpeed, bool unscaled,
                      bool limitProgress, Shape shape, Sink sink, OnComplete onComplete) {
    Normalize(pyramid);
    if (!sink.Begin(pyramid)) co_return;
    // The length is measured once, before the first step. The speed is an average over the path: a
    // length of 6 at speed 3 takes 2 seconds, but equal steps of p need not cover equal lengths.
    // Measuring overwrites the working levels, which the next evaluation fills again.
    const float duration =
        bySpeed ? DurationFor(Move::GetBezierDistance(pyramid), timeOrSpeed) : timeOrSpeed;
    float p = 0;
    // The body runs at least once, so even a zero duration makes a step. With a duration of 0.1
    // and frames of 0.04, p goes 0.4, 0.8, 1.2; the end and onComplete follow one frame later.
    do {
        p = Tween::Advance(p, FrameTime(unscaled), Motion(duration));
        // Changes only the p that the sink reports; the position is clamped in any case.
        if (limitProgress && p > 1) p = 1;
        Vector3 cur = Move::EvaluateBezier(pyramid, Clamp01(shape(p)));
        if (!sink.Step(cur, p)) co_return;
        co_await NextFrame{};
    } while (p < 1);
    // Uses the point left by the last step, not the last control point. A curve that ends at 0.8
    // therefore finishes at 0.8 of the path parameter.
    if (!sink.End(CurrentPoint(pyramid))) co_return;
    if (onComplete) onComplete();
}

// The random pyramid is drawn when the routine first runs, not when it is built.
Routine BezierFromTo(Vector3 from, Vector3 to, float timeOrSpeed, bool bySpeed, bool missile,
                     OnChangeVector3 onChangePosi, OnComplete onComplete) {
    BezierArray pyramid = missile ? Move::GetRandomBezierPosMissile(from, to)
                                  : Move::GetRandomBezierPosSmall(from, to);
    // Runs the shared routine to its end within this one and hands onComplete over, so it is
    // called from there and must not be called again here.
    co_await BezierRoutine(std::move(pyramid), timeOrSpeed, bySpeed, false, false, LinearShape{},
                           PointSink{std::move(onChangePosi)}, std::move(onComplete));
}

// ---- straight moves ----

// Pattern B: place the start at once, finish in the frame p reaches 1. A delay < 0 means none.
Routine EasedBySpeed(NodeRef target, Vector3 from, Vector3 to, bool isWorld, bool unscaled,
                     float delay, float speed, EASING_TYPE type, OnComplete onComplete) {
    // Zero still goes through the wait; only a negative value skips it. The node is not touched
    // until the wait is over.
    if (delay >= 0) {
        if (unscaled)
            co_await WaitSecondsRealtime{delay};
        else
            co_await WaitSeconds{delay};
    }
    const float duration = DurationFor(Vector3::Distance(from, to), speed);
    float p = 0;
    // p is 0 here, so this is the easing's start value. The loop waits before its first step,
    // which leaves the node at this place for a frame.
    if (!Place(target, isWorld, EasingCurve::GetValue(from, to, p, type))) co_return;
    for (;;) {
        co_await NextFrame{};
        p = Tween::Advance(p, FrameTime(unscaled), Motion(duration));
        if (!Place(target, isWorld, EasingCurve::GetValue(from, to, p, type))) co_return;
        if (p >= 1) {
            // Sets the exact goal, because p may have passed 1 and the eased value need not equal
            // it to the last bit.
            if (!Place(target, isWorld, to)) co_return;
            if (onComplete) onComplete();
            co_return;
        }
    }
}

// Pattern A, eased, by time. A destroyed target still completes (callers chain on it).
Routine EasedByTime(NodeRef target, Vector3 from, Vector3 to, bool isWorld, float delay, float time,
                    EASING_TYPE type, OnComplete onComplete, bool unscaled) {
    if (delay >= 0) co_await WaitSeconds{delay};
    float p = 0;
    do {
        // Destroyed counts from the moment Destroy is called, not only once it is deleted.
        if (Node* n = target.get(); !n || n->IsDestroyed()) break;
        p = Tween::Advance(p, FrameTime(unscaled), Motion(time));
        // The result can be ignored: the node was checked at the top of this same pass, with no
        // wait in between.
        Place(target, isWorld, EasingCurve::GetValue(from, to, p, type));
        co_await NextFrame{};
    } while (p < 1);
    // Checked again because a frame has passed since the last step.
    if (Node* n = target.get(); n && !n->IsDestroyed()) Place(target, isWorld, to);
    // Also reached when the target is gone, because the loop leaves by break and not by co_return.
    // Keep it that way, or chained callers would stop waiting for nothing.
    if (onComplete) onComplete();
}

// Pattern A shaped by a curve; clamped for the speed form, free for the time form.
Routine CurveStraight(NodeRef target, Vector3 from, Vector3 to, bool isWorld, float duration,
                      AnimationCurve curve, bool clampCurve, OnComplete onComplete) {
    const Vector3 gap = to - from;
    float p = 0;
    do {
        p = Tween::Advance(p, Time::deltaTime, Motion(duration));
        float k = curve.Evaluate(p);
        // Going from 0 to 10, a curve value of 1.2 puts the node at 12 when free and at 10 when
        // clamped.
        if (clampCurve) k = Clamp01(k);
        if (!Place(target, isWorld, from + gap * k)) co_return;
        co_await NextFrame{};
    } while (p < 1);
    // Lands on the goal whatever the curve's last value was, unlike the Bezier routine, which
    // keeps its last evaluated point.
    if (!Place(target, isWorld, to)) co_return;
    if (onComplete) onComplete();
}

// Homing on a fixed goal or, with a goal node, on that node's current world position.
Routine Homing(NodeRef target, Vector3 to, NodeRef toNode, bool followNode, Vector2 startDirection,
               float directChangeSpeed, float moveSpeed, OnChangeVector2 onChangeDirection,
               OnComplete onComplete) {
    // Grows from 0 to 1 and is the weight of the goal against the start direction. Only x and y
    // are steered, in world space; z stays as it is.
    float directTime = 0;
    for (;;) {
        Node* n = target.get();
        if (!n) co_return;
        Vector3 goal = to;
        if (followNode) {
            Node* g = toNode.get();
            // Losing the goal node ends the routine without onComplete, just as losing the moving
            // node does.
            if (!g) co_return;
            goal = g->position();
        }
        const float dt = Time::deltaTime;
        Vector3 pos = n->position();
        Vector2 offset = goal.xy() - pos.xy();
        // Tested before stepping, since a full step from this close would pass the goal and make
        // the node swing back. With dt 0.02 and speed 5 the node snaps from 0.1 away. Reduced
        // motion takes the same exit on the first pass.
        if (AccessibilityOptions::reducedMotion() || offset.Length() <= dt * moveSpeed) {
            n->SetPosition({goal.x, goal.y, pos.z});
            if (onComplete) onComplete();
            co_return;
        }
        // Capped at 1, where the blend below is purely the direction to the goal; beyond that it
        // would steer past it.
        directTime = std::min(directTime + dt * directChangeSpeed, 1.0f);
        // The offset enters with its full length, so a distant goal dominates early. With start
        // direction (0, 1), offset (4, 0) and weight 0.5 the blend is (2, 0.5), which normalises
        // to about (0.97, 0.24).
        Vector2 dir = Normalized(startDirection + (offset - startDirection) * directTime);
        Vector2 step = dir * dt * moveSpeed;
        n->SetPosition({pos.x + step.x, pos.y + step.y, pos.z});
        if (onChangeDirection) onChangeDirection(dir);
        co_await NextFrame{};
    }
}

}  // namespace

// ---- straight moves ----

Routine Move::MoveBySpeed(Node* target, Vector3 from, Vector3 to, bool isWorld, bool isUnscaleTime,
                          float speed, EASING_TYPE type, OnComplete onComplete) {
    // The NodeRef is made at the call, not when the routine first runs. The -1 means no delay, so
    // the start is placed without a wait.
    return EasedBySpeed(NodeRef(target), from, to, isWorld, isUnscaleTime, -1, speed, type,
                        std::move(onComplete));
}

Routine Move::MoveBySpeed(Vector3 from, Vector3 to, float speed, OnChangeVector3 onChangePosi,
                          OnComplete onComplete) {
    const float duration = DurationFor(Vector3::Distance(from, to), speed);
    const Vector3 gap = to - from;
    float p = 0;
    // Reports the start at once; the first step follows a frame later.
    if (onChangePosi) onChangePosi(from);
    for (;;) {
        co_await NextFrame{};
        p = Tween::Advance(p, Time::deltaTime, Motion(duration));
        if (onChangePosi) onChangePosi(from + gap * Clamp01(p));
        if (p >= 1) {
            // The last frame reports twice: the computed point, then the exact goal, which
            // rounding may have missed.
            if (onChangePosi) onChangePosi(to);
            if (onComplete) onComplete();
            co_return;
        }
    }
}

Routine Move::MoveBySpeed(Node* target, Vector3 from, Vector3 to, bool isWorld, bool isUnscaleTime,
                          float delay, float speed, EASING_TYPE type, OnComplete onComplete) {
    // A negative delay is raised to 0, because the shared routine reads a negative value as no
    // delay at all.
    return EasedBySpeed(NodeRef(target), from, to, isWorld, isUnscaleTime, delay < 0 ? 0 : delay,
                        speed, type, std::move(onComplete));
}

Routine Move::MoveBySpeed(Node* target, Vector3 from, Vector3 to, bool isWorld, float speed,
                          AnimationCurve curve, OnComplete onComplete) {
    // The true clamps the curve to 0 to 1, so the speed form cannot overshoot.
    return CurveStraight(NodeRef(target), from, to, isWorld,
                         DurationFor(Vector3::Distance(from, to), speed), std::move(curve), true,
                         std::move(onComplete));
}

Routine Move::MoveByTime(Node* target, Vector3 from, Vector3 to, bool isWorld, float time,
                         EASING_TYPE type, OnComplete onComplete, bool isUnscaledTIme) {
    return EasedByTime(NodeRef(target), from, to, isWorld, -1, time, type, std::move(onComplete),
                       isUnscaledTIme);
}

Routine Move::MoveByTime(Node* target, Vector3 from, Vector3 to, bool isWorld, float delay,
                         float time, EASING_TYPE type, OnComplete onComplete, bool isUnscaledTIme) {
    return EasedByTime(NodeRef(target), from, to, isWorld, delay < 0 ? 0 : delay, time, type,
                       std::move(onComplete), isUnscaledTIme);
}

Routine Move::MoveByTime(Node* target, Vector3 from, Vector3 to, bool isWorld, float time,
                         AnimationCurve curve, OnComplete onComplete) {
    // The false lets the curve run beyond the two ends during the move.
    return CurveStraight(NodeRef(target), from, to, isWorld, time, std::move(curve), false,
                         std::move(onComplete));
}

// ---- parabola ----

Routine Move::MoveParabolaTopPoint(Node* target, Vector3 moveDelta, float arriveTime,
                                   bool isUnscaleTime, OnComplete onComplete) {
    NodeRef ref(target);
    if (!ref) co_return;
    const Vector3 from = target->localPosition();
    const float h = moveDelta.y;
    // For h = 3, g is 6 and launch is the root of 2 * 6 * 3, also 6. The height 6p - 3p² is then 3
    // at p = 1, where the climb stops, 0 again at p = 2 and -9 at p = 3.
    const float g = 2 * h;
    const float launch = static_cast<float>(std::sqrt(static_cast<double>(2 * g * h)));
    float p = 0;
    for (;;) {
        Node* n = ref.get();
        if (!n) co_return;
        // Reads the world height although the steps write local positions, so a parent's offset
        // shifts the moment of the end. A node already this low completes without a step.
        if (n->position().y <= -10) {
            if (onComplete) onComplete();
            co_return;
        }
        // p is not capped: the fall is the part beyond p = 1.
        p = Tween::Advance(p, FrameTime(isUnscaleTime), Motion(arriveTime));
        n->SetLocalPosition({from.x + p * moveDelta.x, from.y + p * launch - g * p * p / 2, 0});
        co_await NextFrame{};
    }
}

// ---- Bezier by time ----

Routine Move::BezierMoveByTime(Vector3 from, Vector3 to, float moveTime,
                               OnChangeVector3 onChangePosi, OnComplete onComplete) {
    return BezierFromTo(from, to, moveTime, false, false, std::move(onChangePosi),
                        std::move(onComplete));
}

Routine Move::BezierMoveByTime(Node* target, BezierArray array_move, bool isWorld, float moveTime,
                               OnComplete onComplete) {
    // The three flags are, in order: by speed, unscaled time, capped progress.
    return BezierRoutine(std::move(array_move), moveTime, false, false, false, LinearShape{},
                         TargetSink{NodeRef(target), isWorld, nullptr}, std::move(onComplete));
}

Routine Move::BezierMoveByTime(BezierArray array_move, float moveTime, EASING_TYPE easing,
                               OnChangeVector3Progress onChangePosi, OnComplete onComplete) {
    // The easing shapes only the point; the callback gets the plain p.
    return BezierRoutine(std::move(array_move), moveTime, false, false, false, EasedShape{easing},
                         PointProgressSink{std::move(onChangePosi)}, std::move(onComplete));
}

Routine Move::BezierMoveByTime(BezierArray array_move, float moveTime, AnimationCurve curve,
                               OnChangeVector3Progress onChangePosi, OnComplete onComplete) {
    return BezierRoutine(std::move(array_move), moveTime, false, false, false,
                         CurveShape{std::move(curve)}, PointProgressSink{std::move(onChangePosi)},
                         std::move(onComplete));
}

Routine Move::BezierMoveByTime(Node* target, BezierArray array_move, bool isWorld, bool isRealTime,
                               float moveTime, EASING_TYPE easingType, OnComplete onComplete) {
    return BezierRoutine(std::move(array_move), moveTime, false, isRealTime, false,
                         EasedShape{easingType}, TargetSink{NodeRef(target), isWorld, nullptr},
                         std::move(onComplete));
}

// ---- Bezier by speed ----

Routine Move::BezierMoveBySpeed(BezierArray arrayMove, float moveSpeed,
                                OnChangeVector3 onChangePosi, OnComplete onComplete) {
    return BezierRoutine(std::move(arrayMove), moveSpeed, true, false, false, LinearShape{},
                         PointSink{std::move(onChangePosi)}, std::move(onComplete));
}

Routine Move::BezierMoveBySpeed(BezierArray arrayMove, float moveSpeed, EASING_TYPE easingType,
                                OnChangeVector3 onChangePosi, OnComplete onComplete) {
    return BezierRoutine(std::move(arrayMove), moveSpeed, true, false, false,
                         EasedShape{easingType}, PointSink{std::move(onChangePosi)},
                         std::move(onComplete));
}

Routine Move::BezierMoveBySpeed(Vector3 from, Vector3 to, float moveSpeed,
                                OnChangeVector3 onChangePosi, OnComplete onComplete) {
    // Unlike the by-time form with two points, this one takes the missile path.
    return BezierFromTo(from, to, moveSpeed, true, true, std::move(onChangePosi),
                        std::move(onComplete));
}

Routine Move::BezierMoveBySpeed(Node* target, BezierArray array_move, bool isUnscaledTime,
                                bool isWorld, float moveSpeed, OnComplete onComplete) {
    // Here the time flag comes before isWorld, while the by-time overload has isWorld first. Both
    // are bool, so the compiler will not notice a swap.
    return BezierRoutine(std::move(array_move), moveSpeed, true, isUnscaledTime, false,
                         LinearShape{}, TargetSink{NodeRef(target), isWorld, nullptr},
                         std::move(onComplete));
}

Routine Move::BezierMoveBySpeed(Node* target, BezierArray array_move, bool isWorld, float moveSpeed,
                                EASING_TYPE easingType, OnComplete onComplete) {
    return BezierRoutine(std::move(array_move), moveSpeed, true, false, false,
                         EasedShape{easingType}, TargetSink{NodeRef(target), isWorld, nullptr},
                         std::move(onComplete));
}

Routine Move::BezierMoveBySpeed(Node* moveTarget, BezierArray array_move, bool isWorld,
                                float moveSpeed, OnChangeFloat onUpdate, OnComplete onComplete) {
    // Progress is capped here, so onUpdate never receives more than 1.
    return BezierRoutine(std::move(array_move), moveSpeed, true, false, true, LinearShape{},
                         TargetSink{NodeRef(moveTarget), isWorld, std::move(onUpdate)},
                         std::move(onComplete));
}

// ---- homing ----

Routine Move::MoveCurveToMovingTarget(Node* target, Vector3 to, Vector2 startDirection,
                                      float directChangeSpeed, float moveSpeed,
                                      OnChangeVector2 onChangeDirection, OnComplete onComplete) {
    return Homing(NodeRef(target), to, NodeRef(), false, startDirection, directChangeSpeed,
                  moveSpeed, std::move(onChangeDirection), std::move(onComplete));
}

Routine Move::MoveCurveToMovingTarget(Node* target, Node* to, Vector2 startDirection,
                                      float directChangeSpeed, float moveSpeed,
                                      OnChangeVector2 onChangeDirection, OnComplete onComplete) {
    // The zero goal is a filler, replaced by the node's position on each pass. The separate flag
    // is needed because an empty reference alone could not tell a fixed goal from a goal node that
    // has gone.
    return Homing(NodeRef(target), Vector3::zero(), NodeRef(to), true, startDirection,
                  directChangeSpeed, moveSpeed, std::move(onChangeDirection),
                  std::move(onComplete));
}

// ---- pyramids ----

BezierArray Move::MakeBezierArray(const std::vector<Vector3>& controlPoints) {
    BezierArray a(controlPoints.size());
    if (a.empty()) return a;
    a[0] = controlPoints;
    // Sizes the working levels up front, so later evaluations need not allocate.
    for (size_t i = 1; i < a.size(); ++i) a[i].resize(a.size() - i);
    return a;
}

BezierArray Move::GetRandomBezierPosSmall(Vector3 from, Vector3 to) {
    // The control point takes its x from one end and its height from between the two. From (0, 0)
    // to (10, 6) with r = 0.5 it is (0, 3) or (10, 3), so the path leaves or arrives steeply.
    float x = Random::Range(0, 2) == 1 ? to.x : from.x;
    float r = Random::Range(0.33f, 0.66f);
    return MakeBezierArray({from, {x, from.y + (to.y - from.y) * r, from.z}, to});
}

BezierArray Move::GetRandomBezierPosSmall(Vector3 from, Vector3 secPosi, Vector3 to) {
    // Nothing is drawn at random here; the caller supplies the control point.
    return MakeBezierArray({from, secPosi, to});
}

BezierArray Move::GetRandomBezierPosMissile(Vector3 from, Vector3 to) {
    // Points backwards, from the goal to the start. The control point lies one unit behind the
    // start and two to the side: from (0, 0) to (10, 0), d is (-1, 0) and the control point (-1,
    // 2). It involves no random draw, and if both ends coincide it falls on the start.
    Vector3 d = Normalized(from - to);
    return MakeBezierArray({from, {from.x + d.x + 2 * d.y, from.y + d.y - 2 * d.x, from.z}, to});
}

BezierArray Move::GetRandomBezierPos(Vector3 from, Vector3 to) {
    float theta = Transform::GetAngle(from.xy(), to.xy());
    float length = Vector3::Distance(from, to);
    // For a length of 9 the factor along the line is between 3 and 6, and the one across is 4.5,
    // on a side chosen at random.
    float a = Random::Range(length / 3, length * 2 / 3);
    float side = Random::Range(0, 2) == 1 ? -90.0f : 90.0f;
    Vector2 along = Transform::GetPosFromAngle(theta);
    Vector2 across = Transform::GetPosFromAngle(theta + side);
    Vector3 control{from.x + a * along.x + 0.5f * length * across.x,
                    from.y + a * along.y + 0.5f * length * across.y, from.z};
    return MakeBezierArray({from, control, to});
}

Vector3 Move::EvaluateBezier(BezierArray& arrayMove, float k) {
    Normalize(arrayMove);
    if (arrayMove.empty()) return Vector3::zero();
    k = Clamp01(k);
    // Each level blends neighbours of the level below. Control values 0, 4, 4 at k = 0.5 give 2, 4
    // and then 3. Level 0 is only read, so the pyramid can be evaluated again and again.
    for (size_t i = 0; i + 1 < arrayMove.size(); ++i) {
        const auto& level = arrayMove[i];
        auto& next = arrayMove[i + 1];
        for (size_t j = 0; j + 1 < level.size(); ++j) {
            const Vector3 a = level[j], b = level[j + 1];
            next[j] = {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
        }
    }
    return CurrentPoint(arrayMove);
}

float Move::GetBezierDistance(BezierArray& arrayMove) {
    Normalize(arrayMove);
    if (arrayMove.empty()) return 0;
    // Valid because Normalize leaves no empty level 0 in a non-empty array.
    Vector3 prev = arrayMove[0][0];
    float distance = 0;
    float t = 0;
    // Counting in whole numbers fixes the steps at 20, however the rounding of t adds up. Chords
    // cut corners, so a curved path measures slightly short.
    for (int i = 0; i < 20; ++i) {
        t += 0.05f;
        Vector3 cur = EvaluateBezier(arrayMove, t);
        distance += Vector3::Distance(prev, cur);
        prev = cur;
    }
    return distance;
}

}  // namespace Util
