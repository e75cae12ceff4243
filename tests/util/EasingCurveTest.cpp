/*
 * Compares the float easing curves with double-precision formulas, then pins down the edge cases
 * those formulas do not cover. The parameterised tests run once per curve type: GetParam() gives
 * the number, Reference() the expected value and kNames the test's label. The plain tests then
 * check limits on time, unknown types, exact ends, branch borders and the one curve whose vector
 * form differs. Some call GetValue, which limits time from above, and some call a curve directly
 * to see it without that limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "util/EasingCurve.h"

using Util::EasingCurve;
using E = Util::EasingCurve::EASING_TYPE;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Textbook forms of the curves (0 -> 1), in double, to check the float versions against.
double Reference(E type, double t) {
    // Four parabolas with k = 2.75^2. Neighbours meet at height 1: at x = 2 / 2.75 the second
    // gives 0.25 + 0.75 and the third 0.0625 + 0.9375.
    auto outBounce = [](double x) {
        const double k = 7.5625;
        if (x < 1 / 2.75) return k * x * x;
        if (x < 2 / 2.75) return k * (x - 1.5 / 2.75) * (x - 1.5 / 2.75) + 0.75;
        if (x < 2.5 / 2.75) return k * (x - 2.25 / 2.75) * (x - 2.25 / 2.75) + 0.9375;
        return k * (x - 2.625 / 2.75) * (x - 2.625 / 2.75) + 0.984375;
    };
    // s sets how far the back curves overshoot; the in-out form uses the larger s2. w is the
    // angular speed for a period of 0.3, so the 0.075 in the elastic formulas is a quarter period.
    const double s = 1.70158, s2 = 1.70158 * 1.525, w = 2 * kPi / 0.3;
    // Doubled time lets each half of an in-out curve run over a length of 1. For cubic at t =
    // 0.75, u = 1.5 and the second half gives ((-0.5)^3 + 2) / 2 = 0.9375.
    double u = 2 * t;
    switch (type) {
        // Has no jump of its own: it is expected to match linear.
        case E::immediate:
        case E::linear:
            return std::clamp(t, 0.0, 1.0);
        case E::spring: {
            // Clamped before use, since pow of a negative 1 - c with exponent 2.2 is NaN. At c = 1
            // the sine term vanishes and the result is exactly 1.
            double c = std::clamp(t, 0.0, 1.0);
            return (std::sin(kPi * c * (0.2 + 2.5 * c * c * c)) * std::pow(1 - c, 2.2) + c) *
                   (1 + 1.2 * (1 - c));
        }
        case E::easeInQuad:
            return t * t;
        case E::easeOutQuad:
            return -t * (t - 2);
        case E::easeInOutQuad:
            return u < 1 ? u * u / 2 : -((u - 1) * (u - 3) - 1) / 2;
        case E::easeInCubic:
            return t * t * t;
        case E::easeOutCubic:
            return std::pow(t - 1, 3) + 1;
        case E::easeInOutCubic:
            return u < 1 ? u * u * u / 2 : (std::pow(u - 2, 3) + 2) / 2;
        case E::easeInQuart:
            return std::pow(t, 4);
        case E::easeOutQuart:
            return -(std::pow(t - 1, 4) - 1);
        case E::easeInOutQuart:
            return u < 1 ? std::pow(u, 4) / 2 : -(std::pow(u - 2, 4) - 2) / 2;
        case E::easeInQuint:
            return std::pow(t, 5);
        case E::easeOutQuint:
            return std::pow(t - 1, 5) + 1;
        case E::easeInOutQuint:
            return u < 1 ? std::pow(u, 5) / 2 : (std::pow(u - 2, 5) + 2) / 2;
        case E::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case E::easeOutSine:
            return std::sin(t * kPi / 2);
        case E::easeInOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case E::easeInExpo:
            // At t = 0 this is 2^-10, not 0, which is the tail the end-point test allows for.
            return std::pow(2, 10 * (t - 1));
        case E::easeOutExpo:
            return 1 - std::pow(2, -10 * t);
        case E::easeInOutExpo:
            return u < 1 ? std::pow(2, 10 * (u - 1)) / 2 : (2 - std::pow(2, -10 * (u - 1))) / 2;
        case E::easeInCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case E::easeOutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case E::easeInOutCirc:
            return u < 1 ? -(std::sqrt(1 - u * u) - 1) / 2
                         : (std::sqrt(1 - (u - 2) * (u - 2)) + 1) / 2;
        case E::easeInBounce:
            return 1 - outBounce(1 - t);
        case E::easeOutBounce:
            return outBounce(t);
        case E::easeInOutBounce:
            // Each half is a bounce at double speed and half height. At t = 0.25, outBounce(0.5) =
            // 0.765625, so the result is (1 - 0.765625) * 0.5 = 0.1171875.
            return t < 0.5 ? (1 - outBounce(1 - 2 * t)) * 0.5 : 0.5 + outBounce(2 * t - 1) * 0.5;
        case E::easeInBack:
            return t * t * ((s + 1) * t - s);
        case E::easeOutBack:
            return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1;
        case E::easeInOutBack:
            return u < 1 ? u * u * ((s2 + 1) * u - s2) / 2
                         : ((u - 2) * (u - 2) * ((s2 + 1) * (u - 2) + s2) + 2) / 2;
        case E::easeInElastic:
            // At t = 1 the sine is taken at -pi / 2, which gives 1. At t = 0 the formula gives
            // about -0.0005 instead of 0, so an exact start needs its own case in the tested code.
            return -std::pow(2, 10 * (t - 1)) * std::sin(((t - 1) - 0.075) * w);
        case E::easeOutElastic:
            return 1 + std::pow(2, -10 * t) * std::sin((t - 0.075) * w);
        case E::easeInOutElastic: {
            // v runs from -1 to 1 and is 0 in the middle, where both branches give 0.5. At t =
            // 0.5375, v = 0.075 and the sine is 0, so the curve passes through 1.
            double v = u - 1;
            return u < 1 ? -0.5 * std::pow(2, 10 * v) * std::sin((v - 0.075) * w)
                         : 1 + 0.5 * std::pow(2, -10 * v) * std::sin((v - 0.075) * w);
        }
    }
    // Not reached for the 33 types listed above; the suite passes no others.
    return 0;
}

// Indexed by the numeric value of the type, so the order must follow the enum. A new curve needs
// an entry here, a case in Reference and a larger range in the suite below.
const char* const kNames[] = {
    "immediate",     "linear",          "spring",          "easeInQuad",     "easeOutQuad",
    "easeInOutQuad", "easeInCubic",     "easeOutCubic",    "easeInOutCubic", "easeInQuart",
    "easeOutQuart",  "easeInOutQuart",  "easeInQuint",     "easeOutQuint",   "easeInOutQuint",
    "easeInSine",    "easeOutSine",     "easeInOutSine",   "easeInExpo",     "easeOutExpo",
    "easeInOutExpo", "easeInCirc",      "easeOutCirc",     "easeInOutCirc",  "easeInBounce",
    "easeOutBounce", "easeInOutBounce", "easeInBack",      "easeOutBack",    "easeInOutBack",
    "easeInElastic", "easeOutElastic",  "easeInOutElastic"};

// The test framework needs labels that are unique and made of letters, digits or underscores,
// which these names are.
std::string CurveName(const ::testing::TestParamInfo<int>& p) {
    return kNames[p.param];
}

}  // namespace

class EasingCurveShape : public ::testing::TestWithParam<int> {};

// Every curve follows its equation across [0, 1] within float rounding, for unit and for
// scaled ranges.
TEST_P(EasingCurveShape, FollowsItsEquation) {
    const E type = static_cast<E>(GetParam());
    // Both ends are left out: there the elastic formulas miss the exact end value by about 0.0005,
    // far more than the tolerance. A separate test covers the ends.
    for (int i = 1; i < 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        // The reference receives the already rounded float t, so rounding i / 40 does not count as
        // an error of the curve.
        const double want = Reference(type, t);
        EXPECT_NEAR(EasingCurve::GetValue(0, 1, t, type), want, 2e-6) << "t=" << t;
        // The range from -3 to 5 is 8 wide and scales rounding errors with it, hence the wider
        // tolerance.
        EXPECT_NEAR(EasingCurve::GetValue(-3, 5, t, type), -3 + 8 * want, 2e-5) << "t=" << t;
    }
}

// Start and end are exact, except where an expo curve approaches its end point
// asymptotically (in: the start, out: the end, in-out: both).
TEST_P(EasingCurveShape, EndPointsAreExactExceptExpoTails) {
    const E type = static_cast<E>(GetParam());
    const bool startTail = type == E::easeInExpo || type == E::easeInOutExpo;
    const bool endTail = type == E::easeOutExpo || type == E::easeInOutExpo;
    // Comparing two booleans checks both directions: ordinary curves must hit 0 exactly, and the
    // expo tails must not.
    EXPECT_EQ(EasingCurve::GetValue(0, 1, 0, type) == 0.0f, !startTail);
    EXPECT_EQ(EasingCurve::GetValue(0, 1, 1, type) == 1.0f, !endTail);
    if (!endTail) {
        EXPECT_EQ(EasingCurve::GetValue(2, 7, 1, type), 7.0f);
    }
}

// The 3-vector form is the float form per component, except the back-out overshoot.
TEST_P(EasingCurveShape, VectorFormMatchesFloatPerComponent) {
    const E type = static_cast<E>(GetParam());
    // The vector form of this curve overshoots less; BackOutOvershootDiffersBetweenFloatAndVector
    // checks it.
    if (type == E::easeOutBack) return;
    // Three different ranges, one of them falling, so mixed-up components would show.
    const Vector3 a{0, -2, 10}, b{1, 4, 5};
    for (float t : {0.1f, 0.37f, 0.5f, 0.81f, 1.0f}) {
        Vector3 v = EasingCurve::GetValue(a, b, t, type);
        EXPECT_EQ(v.x, EasingCurve::GetValue(a.x, b.x, t, type));
        EXPECT_EQ(v.y, EasingCurve::GetValue(a.y, b.y, t, type));
        EXPECT_EQ(v.z, EasingCurve::GetValue(a.z, b.z, t, type));
    }
}

// The upper bound is exclusive: types 0 to 32, matching the 33 entries of kNames.
INSTANTIATE_TEST_SUITE_P(AllTypes, EasingCurveShape, ::testing::Range(0, 33), CurveName);

TEST(EasingCurve, ValueIsLimitedFromAboveOnly) {
    // Time above 1 counts as 1. Below 0 it reaches the curve unchanged, so quadratic gives
    // (-0.5)^2 = 0.25, while linear and spring clamp for themselves.
    EXPECT_EQ(EasingCurve::GetValue(0, 1, 1.7f, E::easeOutCubic), 1.0f);
    EXPECT_EQ(EasingCurve::GetValue(0, 1, -0.5f, E::linear), 0.0f);
    EXPECT_EQ(EasingCurve::GetValue(0, 1, -0.5f, E::easeInQuad), 0.25f);
    EXPECT_EQ(EasingCurve::GetValue(0, 1, -0.5f, E::spring), 0.0f);
    // NaN must land on the end value. A limit of the form t < 1 ? t : 1 does this because the
    // comparison is false; std::min(t, 1.0f) would let NaN through.
    EXPECT_EQ(EasingCurve::GetValue(0, 1, std::numeric_limits<float>::quiet_NaN(), E::easeInQuad),
              1.0f);
    EXPECT_EQ(EasingCurve::GetValue(0, 1, std::numeric_limits<float>::infinity(), E::linear), 1.0f);
}

TEST(EasingCurve, ImmediateAndUnknownTypesAnimateLinearly) {
    // Includes times below 0 and above 1, so the fallback must also share linear's clamping.
    for (float t : {-0.3f, 0.0f, 0.25f, 0.6f, 1.0f, 2.0f}) {
        float lin = EasingCurve::GetValue(3, 9, t, E::linear);
        EXPECT_EQ(EasingCurve::GetValue(3, 9, t, E::immediate), lin);
        EXPECT_EQ(EasingCurve::GetValue(3, 9, t, static_cast<E>(40)), lin);
        EXPECT_EQ(EasingCurve::GetValue(3, 9, t, static_cast<E>(-1)), lin);
    }
    EXPECT_EQ(EasingCurve::GetValue(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 0.5f, static_cast<E>(40)),
              (Vector3{1, 2, 3}));
}

TEST(EasingCurve, ExpoHasNoSpecialCaseAtItsEnds) {
    // 2^-10 and 1 - 2^-10 are exact in float, so equality can be tested.
    EXPECT_EQ(EasingCurve::EaseInExpo(0, 1, 0), 0.0009765625f);
    EXPECT_EQ(EasingCurve::EaseOutExpo(0, 1, 1), 0.9990234375f);
}

TEST(EasingCurve, ElasticEndsExactlyOnItsEndPoints) {
    // Ends that do not add up exactly in float still come back unchanged.
    const float a = 0.1f, b = 0.7f;
    EXPECT_EQ(EasingCurve::EaseInElastic(a, b, 0), a);
    EXPECT_EQ(EasingCurve::EaseInElastic(a, b, 1), b);
    EXPECT_EQ(EasingCurve::EaseOutElastic(a, b, 0), a);
    EXPECT_EQ(EasingCurve::EaseOutElastic(a, b, 1), b);
    EXPECT_EQ(EasingCurve::EaseInOutElastic(a, b, 0), a);
    EXPECT_EQ(EasingCurve::EaseInOutElastic(a, b, 1), b);
    // The in-out form keeps the 0.3 period: it crosses its midpoint at t = 0.5 + 0.075 / 2.
    EXPECT_NEAR(EasingCurve::EaseInOutElastic(0, 1, 0.5375f), 1.0f, 1e-6);
}

TEST(EasingCurve, SpringClampsItsInput) {
    EXPECT_EQ(EasingCurve::Spring(0, 1, 0), 0.0f);
    EXPECT_EQ(EasingCurve::Spring(0, 1, 1), 1.0f);
    EXPECT_EQ(EasingCurve::Spring(0, 1, -2), 0.0f);
    EXPECT_EQ(EasingCurve::Spring(0, 1, 3), 1.0f);
    // It overshoots on the way.
    EXPECT_GT(EasingCurve::Spring(0, 1, 0.6f), 1.0f);
}

TEST(EasingCurve, BounceBranchesInTheirOrder) {
    EXPECT_EQ(EasingCurve::EaseOutBounce(0, 1, 1), 1.0f);
    // Just below 2.5 / 2.75 in 64-bit, so the third arc; the next float up takes the fourth.
    const float third = 0.9090909f;
    const float fourth = std::nextafter(third, 2.0f);
    // Confirms that the two neighbouring floats really lie on either side of the border before the
    // branches are compared.
    ASSERT_LT(static_cast<double>(third), 2.5 / 2.75);
    ASSERT_GT(static_cast<double>(fourth), 2.5 / 2.75);
    float x3 = third - 2.25f / 2.75f;
    float x4 = fourth - 2.625f / 2.75f;
    // Both arcs are close to 1 here, so only an exact comparison tells them apart. The expected
    // value therefore repeats the float operations in the same order.
    EXPECT_EQ(EasingCurve::EaseOutBounce(0, 1, third), 7.5625f * x3 * x3 + 0.9375f);
    EXPECT_EQ(EasingCurve::EaseOutBounce(0, 1, fourth), 7.5625f * x4 * x4 + 0.984375f);
    // The first arc ends on the floor of the second: k / 2.75^2 = 1.
    EXPECT_NEAR(EasingCurve::EaseOutBounce(0, 1, 0.36363637f), 1.0f, 1e-6);
    // In is the mirror of out.
    for (float t : {0.1f, 0.3f, 0.55f, 0.8f, 0.95f})
        EXPECT_FLOAT_EQ(EasingCurve::EaseInBounce(0, 1, t),
                        1 - EasingCurve::EaseOutBounce(0, 1, 1 - t));
}

TEST(EasingCurve, BackOutOvershootDiffersBetweenFloatAndVector) {
    // The float curve peaks near 1.1 (s = 1.70158), the vector one at 1 + 1/27 for t = 2/3.
    float peakFloat = 0;
    for (int i = 0; i <= 1000; ++i)
        peakFloat = std::max(peakFloat, EasingCurve::EaseOutBack(0, 1, i / 1000.0f));
    EXPECT_NEAR(peakFloat, 1.0998, 1e-3);

    Vector3 v = EasingCurve::GetValue(Vector3::zero(), Vector3::one(), 2.0f / 3.0f, E::easeOutBack);
    // This is the back-out formula with s = 1: at t - 1 = -1/3 it gives (1/9) * (2 * (-1/3) + 1) =
    // 1/27 above the end.
    EXPECT_NEAR(v.x, 1 + 1.0 / 27, 1e-6);
    EXPECT_EQ(v.x, v.y);
    EXPECT_NE(v.x, EasingCurve::GetValue(0, 1, 2.0f / 3.0f, E::easeOutBack));
    // The two forms differ only on the way: at both ends each must return t exactly.
    for (float t : {0.0f, 1.0f}) {
        Vector3 e = EasingCurve::GetValue(Vector3::zero(), Vector3::one(), t, E::easeOutBack);
        EXPECT_EQ(e.x, t);
        EXPECT_EQ(EasingCurve::EaseOutBack(0, 1, t), t);
    }
}

TEST(EasingCurve, CircleCurvesAreUndefinedOutsideTheirDomain) {
    // 1 - 1.5^2 is negative, so the root is NaN. The out form uses t - 1: -0.5 gives 1 - 2.25, but
    // 1.5 gives 1 - 0.25 and stays defined.
    EXPECT_TRUE(std::isnan(EasingCurve::EaseInCirc(0, 1, 1.5f)));
    EXPECT_TRUE(std::isnan(EasingCurve::EaseOutCirc(0, 1, -0.5f)));
    EXPECT_FALSE(std::isnan(EasingCurve::EaseOutCirc(0, 1, 1.5f)));
    // Through GetValue only values below 0 can reach them.
    EXPECT_FALSE(std::isnan(EasingCurve::GetValue(0, 1, 1.5f, E::easeInCirc)));
    // The time is not limited from below, so -1.5 reaches the root as 1 - 2.25. A time of -0.5
    // would still be defined.
    EXPECT_TRUE(std::isnan(EasingCurve::GetValue(0, 1, -1.5f, E::easeInCirc)));
}
