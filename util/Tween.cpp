/*
 * Runs animations as coroutines that step once per frame and deliver values to callbacks, a node's
 * angles or scale, or an image's colour. The public functions mostly wrap an easing type in Eased
 * or a curve in Curved and pass it to a shared private routine. A step adds the frame's share of
 * the duration to a progress number, shapes it, applies the value and waits for the next frame.
 * Progress is tested after that wait, so the exact final value and onComplete follow one frame
 * after it reaches 1. A tween whose node or image is gone stops without onComplete.
 */
#include "util/Tween.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/AccessibilityOptions.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/UIImage.h"

namespace Util {

namespace {

using EASING_TYPE = EasingCurve::EASING_TYPE;

// Only the one-way floats choose their clock; the rotate, scale, colour and ping-pong routines
// read Time::deltaTime directly.
float FrameTime(bool unscaled) {
    return unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
}

// k(p) with an easing type: limited to 1 from above by GetValue.
struct Eased {
    EASING_TYPE type;
    float operator()(float p) const { return EasingCurve::GetValue(0, 1, p, type); }
};
// k(p) with a curve: not limited.
struct Curved {
    AnimationCurve curve;
    float operator()(float p) const { return curve.Evaluate(p); }
};

// NaN passes through unchanged, since both comparisons are false for it.
float Clamp01(float x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

// gap is end - start. k is not limited here, so values outside 0 to 1 go past the ends; start 0.2,
// gap 0.6 and k 0.5 give 0.5.
Color Lerped(Color start, Color gap, float k) {
    return start + gap * k;
}

// A target that went away ends the routine quietly, as if its owner had.
template <typename Shape>
Routine RotateOrScale(NodeRef target, Vector3 start, Vector3 end, float time, Shape shape,
                      bool rotate, OnComplete onComplete) {
    // The parameters are taken by value because the routine outlives the call that made it; they
    // and the locals that apply captures by reference live in the coroutine's frame across the
    // waits.
    float tweenTime = 0;
    const Vector3 gap = end - start;
    auto apply = [&](Vector3 v) {
        // Looked up on each call, since the node can go away during a wait; false tells the loop
        // to stop.
        Node* n = target.get();
        if (!n) return false;
        if (rotate)
            n->SetLocalEulerAngles(v);
        else
            n->SetLocalScale(v);
        return true;
    };
    // Asked once, before the first step, so a later change of the setting leaves a running tween
    // at its pace.
    time = AccessibilityOptions::MotionTime(time);
    do {
        // Advancing before applying means start itself is not shown: with a time of 1 and frames
        // of 0.25 the steps are 0.25, 0.5, 0.75 and 1.
        tweenTime = Tween::Advance(tweenTime, Time::deltaTime, time);
        Vector3 v;
        if constexpr (std::is_same_v<Shape, Eased>)
            v = EasingCurve::GetValue(start, end, tweenTime, shape.type);
        else
            v = start + gap * shape(tweenTime);
        if (!apply(v)) co_return;
        co_await NextFrame{};
    } while (tweenTime < 1);
    // The last step can pass 1 and a curve need not finish at 1, so end is written exactly.
    if (!apply(end)) co_return;
    if (onComplete) onComplete();
}

// Both callbacks are optional: without onChange the routine still lets the time pass and then
// calls onComplete.
template <typename Shape>
Routine OneWayFloat(float start, float end, float time, bool unscaled, Shape shape, bool endOnCurve,
                    OnComplete onComplete, OnChangeFloat onChange) {
    float tweenTime = 0;
    const float gap = end - start;
    time = AccessibilityOptions::FadeTime(time);
    do {
        tweenTime = Tween::Advance(tweenTime, FrameTime(unscaled), time);
        if (onChange) onChange(start + gap * shape(tweenTime));
        co_await NextFrame{};
    } while (tweenTime < 1);
    // From 0 to 10 with a curve worth 0.8 at progress 1, endOnCurve finishes on 8; without it the
    // last value is 10.
    if (onChange) onChange(endOnCurve ? start + gap * shape(1.0f) : end);
    if (onComplete) onComplete();
}

// toImage tells an image that went away from a tween that never had one: the first ends the
// routine, the second reports through onChange and runs to its end even when that is null.
Routine OneWayColor(Color start, Color end, float time, EASING_TYPE easing, OnComplete onComplete,
                    OnChangeColor onChange, Ref<UIImage> image, bool toImage) {
    float tweenTime = 0;
    const Color gap = end - start;
    time = AccessibilityOptions::FadeTime(time);
    auto apply = [&](Color c) {
        if (toImage) {
            UIImage* img = image.get();
            if (!img) return false;
            img->color = c;
        } else if (onChange) {
            onChange(c);
        }
        return true;
    };
    do {
        tweenTime = Tween::Advance(tweenTime, Time::deltaTime, time);
        if (!apply(Lerped(start, gap, EasingCurve::GetValue(0, 1, tweenTime, easing)))) co_return;
        co_await NextFrame{};
    } while (tweenTime < 1);
    if (!apply(end)) co_return;
    if (onComplete) onComplete();
}

// Colour ping-pong, folded before shaping. counted: loopCount cycles; otherwise one cycle or,
// with isLoop, endless.
Routine ColorPingPong(Color start, Color end, float time, bool isLoop, bool counted,
                      int32_t loopCount, EASING_TYPE easing, OnComplete onComplete,
                      OnChangeColor onChange) {
    float tweenTime = 0;
    const Color gap = end - start;
    // One cycle is taken off up front, so loopCount holds the cycles still to come: 3 goes to 2,
    // 1, 0 and the run ends after the third. A count of 0 or less still gives one cycle when
    // motion is allowed.
    if (counted) --loopCount;
    // Less motion: no pulses. A finite one ends at once; an endless one rests while the
    // choice stands.
    while (AccessibilityOptions::reducedMotion()) {
        if (onChange) onChange(start);
        if (counted || !isLoop) {
            if (onComplete) onComplete();
            co_return;
        }
        co_await NextFrame{};
    }
    for (;;) {
        tweenTime = Tween::Advance(tweenTime, Time::deltaTime, time);
        if (onChange)
            onChange(
                Lerped(start, gap, EasingCurve::GetValue(0, 1, Tween::Fold(tweenTime), easing)));
        co_await NextFrame{};
        // Tested after the wait, so the step that reached 1 keeps its frame before the colour
        // returns to start or the next cycle begins.
        if (tweenTime < 1) continue;
        if (counted ? loopCount <= 0 : !isLoop) {
            if (onChange) onChange(start);
            if (onComplete) onComplete();
            co_return;
        }
        // The overshoot is dropped: after a cycle that ended at 1.1 the next one counts from 0,
        // not from 0.1.
        tweenTime = 0;
        if (counted) --loopCount;
    }
}

// Counted float ping-pong: shaped, then folded and clamped.
template <typename Shape>
Routine CountedFloatPingPong(float start, float end, float time, int32_t loopCount, Shape shape,
                             OnComplete onComplete, OnChangeFloat onChange) {
    float tweenTime = 0;
    const float gap = end - start;
    --loopCount;
    // Asked once, before the first cycle; the pulse then reports start and completes without
    // waiting a frame.
    if (AccessibilityOptions::reducedMotion()) {
        if (onChange) onChange(start);
        if (onComplete) onComplete();
        co_return;
    }
    for (;;) {
        tweenTime = Tween::Advance(tweenTime, Time::deltaTime, time);
        float e = shape(tweenTime);
        // Shaping came first, so the easing spans the whole cycle, not each half. e = 0.75 folds
        // to 0.5; e = 1.2 folds to -0.4, which the clamp turns into 0.
        float folded = Clamp01(e < 0.5f ? 2 * e : 2 * (1 - e));
        if (onChange) onChange(start + folded * gap);
        co_await NextFrame{};
        if (tweenTime < 1) continue;
        if (loopCount <= 0) {
            if (onChange) onChange(start);
            if (onComplete) onComplete();
            co_return;
        }
        tweenTime = 0;
        --loopCount;
    }
}

// Endless float ping-pong: folded, then shaped (a cycle's last step may show just past start).
template <typename Shape>
Routine EndlessFloatPingPong(float start, float end, float time, Shape shape,
                             OnChangeFloat onChange) {
    float tweenTime = 0;
    const float gap = end - start;
    // This loop has no way out: the routine goes on until whoever runs it stops it, which is why
    // it takes no onComplete.
    for (;;) {
        // Asked every frame, so the choice takes hold in mid-cycle. tweenTime stands still
        // meanwhile, and the pulse later goes on from there.
        if (AccessibilityOptions::reducedMotion()) {
            if (onChange) onChange(start);
            co_await NextFrame{};
            continue;
        }
        tweenTime = Tween::Advance(tweenTime, Time::deltaTime, time);
        if (onChange) onChange(start + gap * shape(Tween::Fold(tweenTime)));
        co_await NextFrame{};
        if (tweenTime >= 1) tweenTime = 0;
    }
}

// One axis of the scale ping-pong. q past the cycle's end (slightly negative) reflects to |q|.
template <typename Shape>
float ScaleAxisOffset(float gap, float q, const Shape& shape) {
    // An axis whose start and end agree stays at start, whatever the other axes do.
    if (gap == 0) return 0;
    float r;
    if (gap > 0) {
        // Wraps q into 0 to 2, then folds it around 1: q = 0.3 gives r = 0.3, while q = -0.1 wraps
        // to 1.9 and gives r = 0.1.
        float wrapped = q - 2 * std::floor(q / 2);
        r = 1 - std::fabs(wrapped - 1);
    } else {
        // A falling axis: the length-g ping-pong degenerates to 2, which holds the end value.
        r = 2;
    }
    if constexpr (std::is_same_v<Shape, Eased>)
        return EasingCurve::GetValue(0, gap, r, shape.type);
    else
        return gap * shape(r);
}

template <typename Shape>
Routine ScalePingPong(NodeRef target, Vector3 start, Vector3 end, float time, bool isLoop,
                      Shape shape, OnComplete onComplete) {
    float tweenTime = 0;
    const Vector3 gap = end - start;
    for (;;) {
        // A looping scale is held at start for as long as the setting stands; a single one
        // completes at once, even in the middle of its cycle.
        if (AccessibilityOptions::reducedMotion()) {
            Node* still = target.get();
            if (!still) co_return;
            still->SetLocalScale(start);
            if (!isLoop) {
                if (onComplete) onComplete();
                co_return;
            }
            co_await NextFrame{};
            continue;
        }
        tweenTime = Tween::Advance(tweenTime, Time::deltaTime, time);
        // One q serves all three axes, so rising axes reach their peaks together however different
        // their gaps are.
        float q = Tween::Fold(tweenTime);
        Node* n = target.get();
        if (!n) co_return;
        n->SetLocalScale({start.x + ScaleAxisOffset(gap.x, q, shape),
                          start.y + ScaleAxisOffset(gap.y, q, shape),
                          start.z + ScaleAxisOffset(gap.z, q, shape)});
        co_await NextFrame{};
        if (tweenTime < 1) continue;
        if (!isLoop) {
            // Looked up again because n dates from before the wait, during which the node can have
            // been destroyed.
            n = target.get();
            if (!n) co_return;
            n->SetLocalScale(start);
            if (onComplete) onComplete();
            co_return;
        }
        tweenTime = 0;
    }
}

}  // namespace

// Progress is a share of the duration, not seconds: a dt of 0.5 over 2 adds 0.25. The result is
// not limited, so 0.9 can become 1.15, and callers test for 1 or more. A zero duration makes the
// step infinite and finishes on the first one. A negative duration would count downwards and not
// arrive, so it must be zero or more.
float Tween::Advance(float p, float dt, float duration) {
    float step = dt / duration;
    // 0 / 0 on a still frame: a zero duration still means "already there".
    if (std::isnan(step)) step = std::numeric_limits<float>::infinity();
    return p + step;
}

// The pointer becomes a NodeRef before the routine is made, so the routine can notice that the
// node is gone. The flag after the shape picks angles when true and scale when false.
Routine Tween::TweenRotate(Node* target, Vector3 start, Vector3 end, float time, EASING_TYPE easing,
                           OnComplete onComplete) {
    return RotateOrScale(NodeRef(target), start, end, time, Eased{easing}, true,
                         std::move(onComplete));
}

// Angles are interpolated as plain numbers, not along the shorter way round: 350 to 10 has a gap
// of -340 and turns back through 180.
Routine Tween::TweenRotate(Node* target, Vector3 start, Vector3 end, float time,
                           AnimationCurve curve, OnComplete onComplete) {
    return RotateOrScale(NodeRef(target), start, end, time, Curved{std::move(curve)}, true,
                         std::move(onComplete));
}

Routine Tween::TweenScale(Node* target, Vector3 start, Vector3 end, float time, EASING_TYPE easing,
                          OnComplete onComplete) {
    return RotateOrScale(NodeRef(target), start, end, time, Eased{easing}, false,
                         std::move(onComplete));
}

Routine Tween::TweenScale(Node* target, Vector3 start, Vector3 end, float time,
                          AnimationCurve curve, OnComplete onComplete) {
    return RotateOrScale(NodeRef(target), start, end, time, Curved{std::move(curve)}, false,
                         std::move(onComplete));
}

// The empty image and the false flag send the values to onChange alone.
Routine Tween::TweenColor(Color start, Color end, float time, EASING_TYPE easing,
                          OnComplete onComplete, OnChangeColor onChange) {
    return OneWayColor(start, end, time, easing, std::move(onComplete), std::move(onChange), {},
                       false);
}

// counted is false here, so the 0 passed as loopCount is not used and isLoop alone decides between
// one cycle and endless ones.
Routine Tween::TweenColorPingPong(Color start, Color end, float time, bool isLoop,
                                  EASING_TYPE easing, OnComplete onComplete,
                                  OnChangeColor onChange) {
    return ColorPingPong(start, end, time, isLoop, false, 0, easing, std::move(onComplete),
                         std::move(onChange));
}

// The type of the fourth argument picks the overload: true pulses endlessly, while 1 pulses once.
// The isLoop value passed on has no effect, because counted takes precedence.
Routine Tween::TweenColorPingPong(Color start, Color end, float time, int32_t loopCount,
                                  EASING_TYPE easing, OnComplete onComplete,
                                  OnChangeColor onChange) {
    return ColorPingPong(start, end, time, false, true, loopCount, easing, std::move(onComplete),
                         std::move(onChange));
}

// The image is written directly, so there is no onChange; the Ref lets the routine end when the
// image goes away.
Routine Tween::TweenColorUIImage(UIImage* target, Color start, Color end, float time,
                                 EASING_TYPE easing, OnComplete onComplete) {
    return OneWayColor(start, end, time, easing, std::move(onComplete), nullptr,
                       Ref<UIImage>(target), true);
}

Routine Tween::TweenFloat(float start, float end, float time, bool isUnscaleTime,
                          EASING_TYPE easing, OnComplete onComplete, OnChangeFloat onChange) {
    return OneWayFloat(start, end, time, isUnscaleTime, Eased{easing}, false, std::move(onComplete),
                       std::move(onChange));
}

// The true flag finishes on the curve's own value at 1, unlike the curve forms of rotate and
// scale, which finish on end.
Routine Tween::TweenFloat(float start, float end, float time, bool isUnscaleTime,
                          AnimationCurve curve, OnComplete onComplete, OnChangeFloat onChange) {
    return OneWayFloat(start, end, time, isUnscaleTime, Curved{std::move(curve)}, true,
                       std::move(onComplete), std::move(onChange));
}

Routine Tween::TweenFloat(float start, float end, float time, float startDelay, bool isUnscaleTime,
                          EASING_TYPE easing, OnComplete onComplete, OnChangeFloat onChange) {
    float tweenTime = 0;
    const float gap = end - start;
    // Reported before the delay, so the receiver already holds start while it waits.
    if (onChange) onChange(start);
    // The delay runs on the same choice of clock as the steps after it.
    if (isUnscaleTime)
        co_await WaitSecondsRealtime{startDelay};
    else
        co_await WaitSeconds{startDelay};
    while (tweenTime < 1) {
        tweenTime = Advance(tweenTime, FrameTime(isUnscaleTime), time);
        if (onChange) onChange(start + gap * EasingCurve::GetValue(0, 1, tweenTime, easing));
        co_await NextFrame{};
    }
    if (onChange) onChange(end);
    if (onComplete) onComplete();
}

// The counted forms shape first and fold afterwards, while the endless overloads fold first, so
// the same easing moves differently in the two.
Routine Tween::TweenFloatPingPong(float start, float end, float time, int32_t loopCount,
                                  EASING_TYPE easing, OnComplete onComplete,
                                  OnChangeFloat onChange) {
    return CountedFloatPingPong(start, end, time, loopCount, Eased{easing}, std::move(onComplete),
                                std::move(onChange));
}

Routine Tween::TweenFloatPingPong(float start, float end, float time, int32_t loopCount,
                                  AnimationCurve curve, OnComplete onComplete,
                                  OnChangeFloat onChange) {
    return CountedFloatPingPong(start, end, time, loopCount, Curved{std::move(curve)},
                                std::move(onComplete), std::move(onChange));
}

// Leaving out loopCount selects the endless form, which reports through onChange only.
Routine Tween::TweenFloatPingPong(float start, float end, float time, EASING_TYPE easing,
                                  OnChangeFloat onChange) {
    return EndlessFloatPingPong(start, end, time, Eased{easing}, std::move(onChange));
}

Routine Tween::TweenFloatPingPong(float start, float end, float time, AnimationCurve curve,
                                  OnChangeFloat onChange) {
    return EndlessFloatPingPong(start, end, time, Curved{std::move(curve)}, std::move(onChange));
}

Routine Tween::TweenScalePingPong(Node* target, Vector3 start, Vector3 end, float time, bool isLoop,
                                  EASING_TYPE easing, OnComplete onComplete) {
    return ScalePingPong(NodeRef(target), start, end, time, isLoop, Eased{easing},
                         std::move(onComplete));
}

// Curve values are not limited, so on a rising axis a curve that goes above 1 carries the scale
// past end before it returns.
Routine Tween::TweenScalePingPong(Node* target, Vector3 start, Vector3 end, float time, bool isLoop,
                                  AnimationCurve curve, OnComplete onComplete) {
    return ScalePingPong(NodeRef(target), start, end, time, isLoop, Curved{std::move(curve)},
                         std::move(onComplete));
}

}  // namespace Util
