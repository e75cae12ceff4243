/*
 * Evaluates easing curves from start to end at a progress val, normally 0 to 1. GetValue caps val
 * at 1 and picks the formula by type; the formulas then mostly turn end into the change (end -
 * start), scale a unit curve by it and add start back. Apart from the linear and spring curves
 * they do not limit val themselves, so a direct call outside 0..1 follows the formula beyond its
 * ends. The vector forms run the float formulas on x, y and z. Nothing is stored between calls.
 */
#include "util/EasingCurve.h"

#include <cmath>

namespace Util {

namespace {

// The engine these curves were tuned on rounds its float constants this way; keep them.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// With this constant a back curve passes its limit by about 10% of the change.
constexpr float kBackOvershoot = 1.70158f;
// Measured in progress: one full swing of the sine takes 0.3 of the curve, or 0.15 in the in-out
// form, where val is doubled.
constexpr float kElasticPeriod = 0.3f;

// Transcendentals are taken in double and rounded once, as a float math library over double
// does; the results then match value for value.
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Pow(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
float Sqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
// NaN fails both comparisons and comes back as NaN.
float Clamp01(float x) {
    if (x < 0) return 0;
    if (x > 1) return 1;
    return x;
}

using FloatCurve = float (*)(float, float, float);

Vector3 PerComponent(FloatCurve f, Vector3 start, Vector3 end, float val) {
    return {f(start.x, end.x, val), f(start.y, end.y, val), f(start.z, end.z, val)};
}

// Shifts val to -1..0 so that the cubic ends at rest on end. A larger s overshoots further; with s
// = 1 the curve already crosses end at val 0.5: 0.25 * (2 * -0.5 + 1) + 1 = 1.
float EaseOutBackWith(float start, float end, float val, float s) {
    end -= start;
    val = val / 1 - 1;
    return end * (val * val * ((s + 1) * val + s) + 1) + start;
}

}  // namespace

float EasingCurve::GetValue(float start, float end, float val, EASING_TYPE type) {
    // The order of this comparison matters: NaN fails it and becomes 1, while a test for val > 1
    // would let NaN through to the formulas.
    val = val < 1.0f ? val : 1.0f;
    switch (type) {
        case EASING_TYPE::spring:
            return Spring(start, end, val);
        case EASING_TYPE::easeInQuad:
            return EaseInQuad(start, end, val);
        case EASING_TYPE::easeOutQuad:
            return EaseOutQuad(start, end, val);
        case EASING_TYPE::easeInOutQuad:
            return EaseInOutQuad(start, end, val);
        case EASING_TYPE::easeInCubic:
            return EaseInCubic(start, end, val);
        case EASING_TYPE::easeOutCubic:
            return EaseOutCubic(start, end, val);
        case EASING_TYPE::easeInOutCubic:
            return EaseInOutCubic(start, end, val);
        case EASING_TYPE::easeInQuart:
            return EaseInQuart(start, end, val);
        case EASING_TYPE::easeOutQuart:
            return EaseOutQuart(start, end, val);
        case EASING_TYPE::easeInOutQuart:
            return EaseInOutQuart(start, end, val);
        case EASING_TYPE::easeInQuint:
            return EaseInQuint(start, end, val);
        case EASING_TYPE::easeOutQuint:
            return EaseOutQuint(start, end, val);
        case EASING_TYPE::easeInOutQuint:
            return EaseInOutQuint(start, end, val);
        case EASING_TYPE::easeInSine:
            return EaseInSine(start, end, val);
        case EASING_TYPE::easeOutSine:
            return EaseOutSine(start, end, val);
        case EASING_TYPE::easeInOutSine:
            return EaseInOutSine(start, end, val);
        case EASING_TYPE::easeInExpo:
            return EaseInExpo(start, end, val);
        case EASING_TYPE::easeOutExpo:
            return EaseOutExpo(start, end, val);
        case EASING_TYPE::easeInOutExpo:
            return EaseInOutExpo(start, end, val);
        case EASING_TYPE::easeInCirc:
            return EaseInCirc(start, end, val);
        case EASING_TYPE::easeOutCirc:
            return EaseOutCirc(start, end, val);
        case EASING_TYPE::easeInOutCirc:
            return EaseInOutCirc(start, end, val);
        case EASING_TYPE::easeInBounce:
            return EaseInBounce(start, end, val);
        case EASING_TYPE::easeOutBounce:
            return EaseOutBounce(start, end, val);
        case EASING_TYPE::easeInOutBounce:
            return EaseInOutBounce(start, end, val);
        case EASING_TYPE::easeInBack:
            return EaseInBack(start, end, val);
        case EASING_TYPE::easeOutBack:
            return EaseOutBack(start, end, val);
        case EASING_TYPE::easeInOutBack:
            return EaseInOutBack(start, end, val);
        case EASING_TYPE::easeInElastic:
            return EaseInElastic(start, end, val);
        case EASING_TYPE::easeOutElastic:
            return EaseOutElastic(start, end, val);
        case EASING_TYPE::easeInOutElastic:
            return EaseInOutElastic(start, end, val);
        // Besides the spring curve, this is the one branch that also stops a negative val at 0.
        default:
            return start + (end - start) * Clamp01(val);
    }
}

Vector3 EasingCurve::GetValue(Vector3 start, Vector3 end, float val, EASING_TYPE type) {
    val = val < 1.0f ? val : 1.0f;
    switch (type) {
        case EASING_TYPE::immediate:
        case EASING_TYPE::linear:
            break;
        // Needs its own case: through the default branch the float GetValue would apply the
        // 1.70158 overshoot instead of the vector one.
        case EASING_TYPE::easeOutBack:
            return EaseOutBack(start, end, val);
        default:
            // Relies on the enum's numeric order, with spring first after linear and
            // easeInOutElastic last. A type numbered above that would move linearly here until the
            // bound is raised, even if the float switch handled it.
            if (type > EASING_TYPE::linear && type <= EASING_TYPE::easeInOutElastic) {
                return {GetValue(start.x, end.x, val, type), GetValue(start.y, end.y, val, type),
                        GetValue(start.z, end.z, val, type)};
            }
            break;
    }
    float k = Clamp01(val);
    return {start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k,
            start.z + (end.z - start.z) * k};
}

float EasingCurve::Linear(float start, float end, float val) {
    return start + (end - start) * Clamp01(val);
}

float EasingCurve::Spring(float start, float end, float val) {
    // The clamp also keeps the base of the power below from going negative, which with exponent
    // 2.2 would give NaN.
    val = Clamp01(val);
    // A sine that speeds up while its amplitude fades, added to val and stretched by up to 2.2. At
    // 0.5 it gives (0.721 * 0.218 + 0.5) * 1.6 = 1.05, so it is already past end; at 1 the sine
    // term is zero and the stretch is 1, which lands on end.
    val = (Sin(val * kPi * (0.2f + 2.5f * val * val * val)) * Pow(1.0f - val, 2.2f) + val) *
          (1.0f + (1.2f * (1.0f - val)));
    return start + (end - start) * val;
}

float EasingCurve::EaseInQuad(float start, float end, float val) {
    end -= start;
    return end * val * val + start;
}

float EasingCurve::EaseOutQuad(float start, float end, float val) {
    end -= start;
    // Equals 1 - (1 - val)^2 of the change: 0.75 at the halfway point.
    return -end * val * (val - 2) + start;
}

float EasingCurve::EaseInOutQuad(float start, float end, float val) {
    // Doubling val splits the curve in two: 0..1 is the ease-in at half height, 1..2 the ease-out
    // on top of it. The other in-out power curves work the same way.
    val /= 0.5f;
    end -= start;
    if (val < 1) return end / 2 * val * val + start;
    val--;
    // For an original val of 0.75, val is now 0.5 and the result is -0.5 * (0.5 * -1.5 - 1) =
    // 0.875 of the change.
    return -end / 2 * (val * (val - 2) - 1) + start;
}

float EasingCurve::EaseInCubic(float start, float end, float val) {
    end -= start;
    return end * val * val * val + start;
}

float EasingCurve::EaseOutCubic(float start, float end, float val) {
    // Moves val to -1..0, where an odd power is negative, so adding 1 makes the curve rise from 0
    // to 1. At 0.5 it gives -0.125 + 1 = 0.875.
    val--;
    end -= start;
    return end * (val * val * val + 1) + start;
}

float EasingCurve::EaseInOutCubic(float start, float end, float val) {
    val /= 0.5f;
    end -= start;
    if (val < 1) return end / 2 * val * val * val + start;
    // Brings the second half to -1..0, so the cube plus 2, halved, runs from 0.5 to 1 and joins
    // the first half without a jump.
    val -= 2;
    return end / 2 * (val * val * val + 2) + start;
}

float EasingCurve::EaseInQuart(float start, float end, float val) {
    end -= start;
    return end * val * val * val * val + start;
}

float EasingCurve::EaseOutQuart(float start, float end, float val) {
    val--;
    end -= start;
    // An even power is positive on -1..0, hence the flipped signs compared with the cubic:
    // -(0.0625 - 1) = 0.9375 at 0.5.
    return -end * (val * val * val * val - 1) + start;
}

float EasingCurve::EaseInOutQuart(float start, float end, float val) {
    val /= 0.5f;
    end -= start;
    if (val < 1) return end / 2 * val * val * val * val + start;
    val -= 2;
    // The sign is flipped here too because the power is even; at the seam val is -1 and the result
    // is -0.5 * (1 - 2) = 0.5.
    return -end / 2 * (val * val * val * val - 2) + start;
}

float EasingCurve::EaseInQuint(float start, float end, float val) {
    end -= start;
    return end * val * val * val * val * val + start;
}

float EasingCurve::EaseOutQuint(float start, float end, float val) {
    val--;
    end -= start;
    return end * (val * val * val * val * val + 1) + start;
}

float EasingCurve::EaseInOutQuint(float start, float end, float val) {
    val /= 0.5f;
    end -= start;
    if (val < 1) return end / 2 * val * val * val * val * val + start;
    val -= 2;
    return end / 2 * (val * val * val * val * val + 2) + start;
}

float EasingCurve::EaseInSine(float start, float end, float val) {
    end -= start;
    // One minus a quarter cosine wave: at 0.5 it has covered 1 - 0.707 = 0.293 of the change.
    return -end * Cos(val * kHalfPi) + end + start;
}

float EasingCurve::EaseOutSine(float start, float end, float val) {
    end -= start;
    return end * Sin(val * kHalfPi) + start;
}

float EasingCurve::EaseInOutSine(float start, float end, float val) {
    end -= start;
    // Half a cosine wave, from 1 down to -1, mapped to 0..1; it needs no split at the middle.
    return -end / 2 * (Cos(kPi * val) - 1) + start;
}

float EasingCurve::EaseInExpo(float start, float end, float val) {
    end -= start;
    // Doubles with every 0.1 of progress. At val 0 the power is 2^-10, so the curve begins 1/1024
    // of the change away from start and reaches end exactly at 1.
    return end * Pow(2, 10 * (val - 1)) + start;
}

float EasingCurve::EaseOutExpo(float start, float end, float val) {
    end -= start;
    // Mirror of the ease-in: exact at start, 1/1024 of the change short of end at val 1.
    return end * (-Pow(2, -10 * val) + 1) + start;
}

float EasingCurve::EaseInOutExpo(float start, float end, float val) {
    val /= 0.5f;
    end -= start;
    if (val < 1) return end / 2 * Pow(2, 10 * (val - 1)) + start;
    val--;
    // Both halves meet at 0.5; the outer ends are each 1/2048 of the change away from start and
    // end.
    return end / 2 * (-Pow(2, -10 * val) + 2) + start;
}

float EasingCurve::EaseInCirc(float start, float end, float val) {
    end -= start;
    // A quarter circle: at 0.6 it gives 1 - sqrt(1 - 0.36) = 0.2. Beyond -1..1 the root's argument
    // is negative and the result is NaN.
    return -end * (Sqrt(1 - val * val) - 1) + start;
}

float EasingCurve::EaseOutCirc(float start, float end, float val) {
    // With val now -1..0 the root stays real; a val below 0 on entry would make it NaN, and
    // GetValue does not limit that side.
    val--;
    end -= start;
    return end * Sqrt(1 - val * val) + start;
}

float EasingCurve::EaseInOutCirc(float start, float end, float val) {
    val /= 0.5f;
    end -= start;
    if (val < 1) return -end / 2 * (Sqrt(1 - val * val) - 1) + start;
    val -= 2;
    // Upper quarter circle: 0.7 becomes 1.4, then -0.6, and gives (0.8 + 1) / 2 = 0.9.
    return end / 2 * (Sqrt(1 - val * val) + 1) + start;
}

float EasingCurve::EaseOutBounce(float start, float end, float val) {
    // 2.75 squared, so the first parabola reaches exactly 1 at val = 1 / 2.75.
    constexpr float k = 7.5625f;
    end -= start;
    if (val < (1 / 2.75f)) return end * (k * val * val) + start;
    if (val < (2 / 2.75f)) {
        // Centres val on the second arc. The arcs bottom out at 0.75, 0.9375 and 0.984375, and
        // each offset is chosen so that neighbouring arcs meet at 1; here the edge gives 0.25 +
        // 0.75.
        val -= (1.5f / 2.75f);
        return end * (k * val * val + 0.75f) + start;
    }
    // This one boundary is compared in double: 0.9090909f falls below it.
    if (static_cast<double>(val) < (2.5 / 2.75)) {
        val -= (2.25f / 2.75f);
        return end * (k * val * val + 0.9375f) + start;
    }
    val -= (2.625f / 2.75f);
    return end * (k * val * val + 0.984375f) + start;
}

float EasingCurve::EaseInBounce(float start, float end, float val) {
    end -= start;
    // The ease-out run backwards and upside down. It is evaluated from 0, since end already holds
    // the change and start is added once here.
    return end - EaseOutBounce(0, end, 1.0f - val) + start;
}

float EasingCurve::EaseInOutBounce(float start, float end, float val) {
    end -= start;
    // The ease-in squeezed into the first half: val 0.25 takes EaseInBounce at 0.5, which is
    // 0.234, and halves it to 0.117.
    if (val < 0.5f) return EaseInBounce(0, end, val * 2) * 0.5f + start;
    return EaseOutBounce(0, end, val * 2 - 1.0f) * 0.5f + end * 0.5f + start;
}

float EasingCurve::EaseInBack(float start, float end, float val) {
    end -= start;
    const float s = kBackOvershoot;
    // Negative while val < s / (s + 1), about 0.63, so the value first backs away from start; the
    // lowest point is near val 0.42.
    return end * val * val * ((s + 1) * val - s) + start;
}

float EasingCurve::EaseOutBack(float start, float end, float val) {
    return EaseOutBackWith(start, end, val, kBackOvershoot);
}

float EasingCurve::EaseInOutBack(float start, float end, float val) {
    float s = kBackOvershoot;
    end -= start;
    val /= 0.5f;
    // Each half of the curve is scaled by 0.5, which would halve the overshoot as well; the larger
    // s keeps it near 10% of the full change.
    s *= 1.525f;
    if (val < 1) return end / 2 * (val * val * ((s + 1) * val - s)) + start;
    val -= 2;
    return end / 2 * (val * val * ((s + 1) * val + s) + 2) + start;
}

// Elastic: period 0.3, phase a quarter period, amplitude the full change, in all three forms.
float EasingCurve::EaseInElastic(float start, float end, float val) {
    // Exact ends are returned early because the formula still holds a small remainder of the swing
    // at val 0, about 1/2048 of the change.
    if (val == 0) return start;
    if (val == 1) return end;
    end -= start;
    const float p = kElasticPeriod;
    const float s = p / 4;
    // With val at 0 when the curve ends, the quarter-period phase makes the sine -1 and the power
    // 1, so the formula closes on end.
    val -= 1;
    return -(end * Pow(2, 10 * val) * Sin((val - s) * kTwoPi / p)) + start;
}

float EasingCurve::EaseOutElastic(float start, float end, float val) {
    if (val == 0) return start;
    if (val == 1) return end;
    end -= start;
    const float p = kElasticPeriod;
    const float s = p / 4;
    // The swing decays around end. At val 0.15 the sine peaks at 1 and the power is 2^-1.5 =
    // 0.354, so the value is about 35% past end.
    return end * Pow(2, -10 * val) * Sin((val - s) * kTwoPi / p) + end + start;
}

float EasingCurve::EaseInOutElastic(float start, float end, float val) {
    if (val == 0) return start;
    val /= 0.5f;
    // Tested after the doubling, so 2 is the finished curve.
    if (val == 2) return end;
    end -= start;
    const float p = kElasticPeriod;
    const float s = p / 4;
    if (val < 1) {
        val -= 1;
        return -0.5f * (end * Pow(2, 10 * val) * Sin((val - s) * kTwoPi / p)) + start;
    }
    // Restarts the decay at the middle: the sine is -1 there, giving -0.5 + 1 = 0.5, the value the
    // first half arrives at.
    val -= 1;
    return end * Pow(2, -10 * val) * Sin((val - s) * kTwoPi / p) * 0.5f + end + start;
}

// The 3-vector curves are the float ones per component, except the back-out overshoot.
#define UTIL_VECTOR_CURVE(Name)                                        \
    Vector3 EasingCurve::Name(Vector3 start, Vector3 end, float val) { \
        return PerComponent(&EasingCurve::Name, start, end, val);      \
    }

// The curve names are overloaded; the FloatCurve parameter of PerComponent selects the float
// version. EaseOutBack is left out of this list because it is defined by hand below, and a macro
// line for it would define it twice.
UTIL_VECTOR_CURVE(Linear)
UTIL_VECTOR_CURVE(Spring)
UTIL_VECTOR_CURVE(EaseInQuad)
UTIL_VECTOR_CURVE(EaseOutQuad)
UTIL_VECTOR_CURVE(EaseInOutQuad)
UTIL_VECTOR_CURVE(EaseInCubic)
UTIL_VECTOR_CURVE(EaseOutCubic)
UTIL_VECTOR_CURVE(EaseInOutCubic)
UTIL_VECTOR_CURVE(EaseInQuart)
UTIL_VECTOR_CURVE(EaseOutQuart)
UTIL_VECTOR_CURVE(EaseInOutQuart)
UTIL_VECTOR_CURVE(EaseInQuint)
UTIL_VECTOR_CURVE(EaseOutQuint)
UTIL_VECTOR_CURVE(EaseInOutQuint)
UTIL_VECTOR_CURVE(EaseInSine)
UTIL_VECTOR_CURVE(EaseOutSine)
UTIL_VECTOR_CURVE(EaseInOutSine)
UTIL_VECTOR_CURVE(EaseInExpo)
UTIL_VECTOR_CURVE(EaseOutExpo)
UTIL_VECTOR_CURVE(EaseInOutExpo)
UTIL_VECTOR_CURVE(EaseInCirc)
UTIL_VECTOR_CURVE(EaseOutCirc)
UTIL_VECTOR_CURVE(EaseInOutCirc)
UTIL_VECTOR_CURVE(EaseInBounce)
UTIL_VECTOR_CURVE(EaseOutBounce)
UTIL_VECTOR_CURVE(EaseInOutBounce)
UTIL_VECTOR_CURVE(EaseInBack)
UTIL_VECTOR_CURVE(EaseInOutBack)
UTIL_VECTOR_CURVE(EaseInElastic)
UTIL_VECTOR_CURVE(EaseOutElastic)
UTIL_VECTOR_CURVE(EaseInOutElastic)

#undef UTIL_VECTOR_CURVE

Vector3 EasingCurve::EaseOutBack(Vector3 start, Vector3 end, float val) {
    // From 0 to 27 this peaks at 28, when val is 2/3.
    return {EaseOutBackWith(start.x, end.x, val, 1.0f), EaseOutBackWith(start.y, end.y, val, 1.0f),
            EaseOutBackWith(start.z, end.z, val, 1.0f)};
}

}  // namespace Util
