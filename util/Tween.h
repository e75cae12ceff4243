#pragma once
// Timed routines that drive one value from a start to an end: a float or colour handed to a
// callback, a UI image's colour, or a node's local scale or rotation angles. Each operation
// returns the routine without running it; the caller starts it on an owner node
// (owner.StartRoutine(std::move(r))), which runs the first step at once.
//
// Stepping: the first step is already one frame along (p = dt / time), the last stepped frame
// shows p >= 1, and the exact end value follows one frame later together with onComplete.
// Progress uses scaled frame time unless isUnscaleTime asks for real time.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "util/AnimationCurve.h"
#include "util/EasingCurve.h"
#include "util/TweenTypes.h"

class Node;
class UIImage;

namespace Util {

class Tween {
  public:
    using EASING_TYPE = EasingCurve::EASING_TYPE;

    static Routine TweenRotate(Node* target, Vector3 start, Vector3 end, float time,
                               EASING_TYPE easing, OnComplete onComplete = nullptr);
    static Routine TweenRotate(Node* target, Vector3 start, Vector3 end, float time,
                               AnimationCurve curve, OnComplete onComplete = nullptr);

    static Routine TweenScale(Node* target, Vector3 start, Vector3 end, float time,
                              EASING_TYPE easing, OnComplete onComplete = nullptr);
    static Routine TweenScale(Node* target, Vector3 start, Vector3 end, float time,
                              AnimationCurve curve, OnComplete onComplete = nullptr);

    static Routine TweenColor(Color start, Color end, float time, EASING_TYPE easing,
                              OnComplete onComplete, OnChangeColor onChange);
    // One cycle start -> end -> start, or endless when isLoop.
    static Routine TweenColorPingPong(Color start, Color end, float time, bool isLoop,
                                      EASING_TYPE easing, OnComplete onComplete,
                                      OnChangeColor onChange);
    // loopCount cycles (at least one).
    static Routine TweenColorPingPong(Color start, Color end, float time, int32_t loopCount,
                                      EASING_TYPE easing, OnComplete onComplete,
                                      OnChangeColor onChange);
    static Routine TweenColorUIImage(UIImage* target, Color start, Color end, float time,
                                     EASING_TYPE easing, OnComplete onComplete = nullptr);

    static Routine TweenFloat(float start, float end, float time, bool isUnscaleTime,
                              EASING_TYPE easing, OnComplete onComplete, OnChangeFloat onChange);
    // Ends on start + gap * curve(1).
    static Routine TweenFloat(float start, float end, float time, bool isUnscaleTime,
                              AnimationCurve curve, OnComplete onComplete, OnChangeFloat onChange);
    // Reports start at once, waits startDelay seconds, then tweens.
    static Routine TweenFloat(float start, float end, float time, float startDelay,
                              bool isUnscaleTime, EASING_TYPE easing, OnComplete onComplete,
                              OnChangeFloat onChange);

    // Counted: the easing shapes the cycle progress before it is folded.
    static Routine TweenFloatPingPong(float start, float end, float time, int32_t loopCount,
                                      EASING_TYPE easing, OnComplete onComplete,
                                      OnChangeFloat onChange);
    static Routine TweenFloatPingPong(float start, float end, float time, int32_t loopCount,
                                      AnimationCurve curve, OnComplete onComplete,
                                      OnChangeFloat onChange);
    // Endless: the cycle progress is folded, then shaped.
    static Routine TweenFloatPingPong(float start, float end, float time, EASING_TYPE easing,
                                      OnChangeFloat onChange);
    static Routine TweenFloatPingPong(float start, float end, float time, AnimationCurve curve,
                                      OnChangeFloat onChange);

    // Per axis with a positive gap; the scale returns to start when a single cycle ends.
    static Routine TweenScalePingPong(Node* target, Vector3 start, Vector3 end, float time,
                                      bool isLoop, EASING_TYPE easing,
                                      OnComplete onComplete = nullptr);
    static Routine TweenScalePingPong(Node* target, Vector3 start, Vector3 end, float time,
                                      bool isLoop, AnimationCurve curve,
                                      OnComplete onComplete = nullptr);

    // p advanced by one frame of dt over a duration; a zero duration jumps straight past 1.
    static float Advance(float p, float dt, float duration);
    // The ping-pong fold of a cycle's progress: 2p up to the middle, 2(1 - p) after it.
    static float Fold(float p) { return p < 0.5f ? 2 * p : 2 * (1 - p); }
};

}  // namespace Util
