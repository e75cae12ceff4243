/*
 * Offers easing curves as stateless static functions, selected either by a type value through
 * GetValue or directly by name. Start and end are the values at the two ends and val is the
 * progress between them, not a time: a caller divides elapsed time by duration first. GetValue
 * adds the upper limit on val before it calls a named curve, so direct callers have to keep val in
 * range themselves. Float and vector overloads share their names and argument order.
 */
#pragma once
// Penner-style easing equations in 32-bit floats, on floats and component-wise on 3-vectors.
// GetValue is what tweens and moves call; the named curves are public for tests and tools.
#include <cstdint>

#include "engine/Math.h"

namespace Util {

// Holds no data, so calls do not depend on one another and no instance is needed.
class EasingCurve {
  public:
    // In forms start slowly, out forms finish slowly, and in-out forms do both around the
    // midpoint. The numbers must stay contiguous from spring to the last entry, because the vector
    // GetValue accepts types by that range.
    enum class EASING_TYPE : int32_t {
        immediate = 0,
        linear = 1,
        // First of the types the vector GetValue passes on by range; immediate and linear stay
        // below it.
        spring = 2,
        easeInQuad = 3,
        easeOutQuad = 4,
        easeInOutQuad = 5,
        easeInCubic = 6,
        easeOutCubic = 7,
        easeInOutCubic = 8,
        easeInQuart = 9,
        easeOutQuart = 10,
        easeInOutQuart = 11,
        easeInQuint = 12,
        easeOutQuint = 13,
        easeInOutQuint = 14,
        easeInSine = 15,
        easeOutSine = 16,
        easeInOutSine = 17,
        easeInExpo = 18,
        easeOutExpo = 19,
        easeInOutExpo = 20,
        easeInCirc = 21,
        easeOutCirc = 22,
        easeInOutCirc = 23,
        easeInBounce = 24,
        easeOutBounce = 25,
        easeInOutBounce = 26,
        easeInBack = 27,
        easeOutBack = 28,
        easeInOutBack = 29,
        easeInElastic = 30,
        easeOutElastic = 31,
        // Upper end of that range: a new type appended here needs the range test moved as well as
        // a case in the float switch.
        easeInOutElastic = 32,
    };

    // val is limited to at most 1 (NaN counts as 1) but not from below; immediate, linear and
    // unknown types give the clamped linear value.
    static float GetValue(float start, float end, float val, EASING_TYPE type);
    // Applies one type and one val to the three components. Its result for easeOutBack differs
    // from three float calls, since the vector curve overshoots less.
    static Vector3 GetValue(Vector3 start, Vector3 end, float val, EASING_TYPE type);

    // Limits val to 0..1 itself, so it does not run past either end.
    static float Linear(float start, float end, float val);
    // Also limits val on both sides, but the value can pass end before settling on it.
    static float Spring(float start, float end, float val);
    // The power curves run from start to end without overshoot for val in 0..1; a higher power
    // makes the slow part slower and the fast part steeper.
    static float EaseInQuad(float start, float end, float val);
    static float EaseOutQuad(float start, float end, float val);
    static float EaseInOutQuad(float start, float end, float val);
    static float EaseInCubic(float start, float end, float val);
    static float EaseOutCubic(float start, float end, float val);
    static float EaseInOutCubic(float start, float end, float val);
    static float EaseInQuart(float start, float end, float val);
    static float EaseOutQuart(float start, float end, float val);
    static float EaseInOutQuart(float start, float end, float val);
    static float EaseInQuint(float start, float end, float val);
    static float EaseOutQuint(float start, float end, float val);
    static float EaseInOutQuint(float start, float end, float val);
    static float EaseInSine(float start, float end, float val);
    static float EaseOutSine(float start, float end, float val);
    static float EaseInOutSine(float start, float end, float val);
    // The exponential curves leave a tiny gap where they flatten out, so a caller that needs the
    // exact limit there must assign it when the move finishes.
    static float EaseInExpo(float start, float end, float val);
    static float EaseOutExpo(float start, float end, float val);
    static float EaseInOutExpo(float start, float end, float val);
    // The circular curves need val within 0..1; outside it a square root can turn negative and
    // give NaN.
    static float EaseInCirc(float start, float end, float val);
    static float EaseOutCirc(float start, float end, float val);
    static float EaseInOutCirc(float start, float end, float val);
    // The bounces touch the limit and turn back, so apart from rounding the value stays between
    // start and end.
    static float EaseInBounce(float start, float end, float val);
    static float EaseOutBounce(float start, float end, float val);
    static float EaseInOutBounce(float start, float end, float val);
    // The back curves leave the start..end range on purpose of their shape; a value that must not
    // go below zero or above a maximum needs its own limit.
    static float EaseInBack(float start, float end, float val);
    static float EaseOutBack(float start, float end, float val);
    static float EaseInOutBack(float start, float end, float val);
    // The elastic curves swing past the limit by more than a third of the change, and return start
    // and end exactly at val 0 and 1.
    static float EaseInElastic(float start, float end, float val);
    static float EaseOutElastic(float start, float end, float val);
    static float EaseInOutElastic(float start, float end, float val);

    // In the vector forms the components share val, so they move in step; one whose start equals
    // its end stays put for val in 0..1.
    static Vector3 Linear(Vector3 start, Vector3 end, float val);
    static Vector3 Spring(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInQuad(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutQuad(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutQuad(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInCubic(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutCubic(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutCubic(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInQuart(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutQuart(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutQuart(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInQuint(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutQuint(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutQuint(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInSine(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutSine(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutSine(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInExpo(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutExpo(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutExpo(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInCirc(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutCirc(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutCirc(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInBounce(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutBounce(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutBounce(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInBack(Vector3 start, Vector3 end, float val);
    // Overshoot constant 1 (not 1.70158): peaks at 1 + 1/27 of the way.
    static Vector3 EaseOutBack(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutBack(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInElastic(Vector3 start, Vector3 end, float val);
    static Vector3 EaseOutElastic(Vector3 start, Vector3 end, float val);
    static Vector3 EaseInOutElastic(Vector3 start, Vector3 end, float val);
};

}  // namespace Util
