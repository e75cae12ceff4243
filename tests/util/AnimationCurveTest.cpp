/*
 * Checks curve evaluation from a list of keys written as time, value, incoming tangent and
 * outgoing tangent. Between two keys the result is a cubic shaped by the first key's outgoing and
 * the second key's incoming tangent; outside the keys the nearest end value holds.
 */
#include <gtest/gtest.h>

#include <limits>

#include "util/AnimationCurve.h"

using Util::AnimationCurve;
using Util::Keyframe;

TEST(AnimationCurve, HoldsItsEndKeysOutsideTheirRange) {
    // Without keys there is no value to hold, so the result is 0.
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    AnimationCurve c({{0.2f, 1, 0, 0}, {0.8f, 3, 0, 0}});
    EXPECT_EQ(c.Evaluate(-5), 1.0f);
    EXPECT_EQ(c.Evaluate(0.2f), 1.0f);
    EXPECT_EQ(c.Evaluate(0.8f), 3.0f);
    EXPECT_EQ(c.Evaluate(2), 3.0f);
    AnimationCurve one({{0.5f, 7, 0, 0}});
    EXPECT_EQ(one.Evaluate(0), 7.0f);
    EXPECT_EQ(one.Evaluate(1), 7.0f);
}

TEST(AnimationCurve, HermiteSegmentsFollowTheirTangents) {
    // Flat tangents: smoothstep between the keys.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // Smoothstep is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    // Tangents equal to the chord's slope give a straight line.
    AnimationCurve straight({{0, 0, 2, 2}, {1, 2, 2, 2}});
    for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(straight.Evaluate(t), 2 * t, 1e-6);
    // An overshooting pop: rises past 1 and settles.
    AnimationCurve pop({{0, 0, 0, 4}, {0.6f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    // Halfway to the second key the starting slope adds 0.125 * 4 * 0.6 = 0.3 to the average 0.6,
    // giving 0.9. At 0.8, between two flat keys, the value is 1.1.
    EXPECT_GT(pop.Evaluate(0.3f), 0.6f);
    EXPECT_EQ(pop.Evaluate(0.6f), 1.2f);
    EXPECT_LT(pop.Evaluate(0.8f), 1.2f);
    EXPECT_GT(pop.Evaluate(0.8f), 1.0f);
    // An infinite tangent steps.
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({{0, 0, 0, inf}, {1, 1, inf, 0}});
    // The first key's value holds right up to the next key; an infinite slope put into the cubic
    // would give no finite result.
    EXPECT_EQ(step.Evaluate(0.99f), 0.0f);
}

TEST(AnimationCurve, LinearCurvesInterpolateExactly) {
    AnimationCurve lin = AnimationCurve::Linear(0, 2, 1, 6);
    EXPECT_EQ(lin.Evaluate(0.25f), 3.0f);
    EXPECT_EQ(lin.Evaluate(0.5f), 4.0f);
    AnimationCurve flat = AnimationCurve::Constant(0, 1, 0.7f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.4f), 0.7f);
}

TEST(AnimationCurve, KeysStaySortedAndCopiesDoNotShareEdits) {
    // Given out of order on purpose: the key at time 0 must come first after construction.
    AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c[0].time, 0.0f);
    AnimationCurve copy = c;
    c.AddKey(0.5f, 20);
    c.AddKey(1, 5);  // replaces the key at 1
    EXPECT_EQ(c.length(), 3u);
    // A curve passes through its keys exactly, whatever tangents AddKey picks.
    EXPECT_EQ(c.Evaluate(0.5f), 20.0f);
    EXPECT_EQ(c.Evaluate(1), 5.0f);
    EXPECT_EQ(copy.length(), 2u);
    EXPECT_EQ(copy.Evaluate(1), 10.0f);
}
