/*
 * Evaluates a curve through time-sorted keys, either in straight lines or as a cubic shaped by the
 * keys' tangents. The keys sit in a shared list that is not changed once built: AddKey sorts a
 * copy and swaps it in, so anyone still holding the old list sees no change.
 */
#include "util/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Util {

namespace {
// The stable sort keeps keys of equal time in the order given, which decides the value at a jump.
std::shared_ptr<const std::vector<Keyframe>> Sorted(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return std::make_shared<const std::vector<Keyframe>>(std::move(keys));
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys, Interpolation mode)
    : AnimationCurve(std::vector<Keyframe>(keys), mode) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interpolation mode)
    : m_keys(keys.empty() ? nullptr : Sorted(std::move(keys))), m_mode(mode) {}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Two equal times would divide by zero, so the slope becomes 0. From (0, 0) to (2, 4) it is 2.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0;
    return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}},
                          Interpolation::Linear);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

float AnimationCurve::Evaluate(float t) const {
    if (!m_keys || m_keys->empty()) return 0;
    const auto& k = *m_keys;
    // Times outside the keys hold the nearest end value. The negated test also sends a NaN time
    // here, to the first value.
    if (k.size() == 1 || !(t > k.front().time)) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // The first key strictly after t; curves have a handful of keys.
    size_t i = 1;
    while (i < k.size() && k[i].time <= t) ++i;
    // Here a.time <= t < b.time. With keys at 0, 1, 1, 2 and t = 1, a is the second key at 1, so
    // the later of two equal keys wins.
    const Keyframe& a = k[i - 1];
    const Keyframe& b = k[i];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (t - a.time) / span;
    if (m_mode == Interpolation::Linear) return a.value + (b.value - a.value) * s;
    // An infinite tangent marks a step: the value holds until the next key. The cubic below would
    // give infinities or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    float s2 = s * s;
    float s3 = s2 * s;
    // Cubic Hermite weights. Tangents are slopes per unit of time, so they are scaled by the span.
    // With flat tangents, s = 0.25 gives h01 = 0.15625, a slow start.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::AddKey(Keyframe key) {
    std::vector<Keyframe> keys = m_keys ? *m_keys : std::vector<Keyframe>{};
    // A key at exactly the same time is replaced; otherwise the new one is appended and sorted
    // into place.
    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const Keyframe& k) { return k.time == key.time; });
    if (it != keys.end())
        *it = key;
    else
        keys.push_back(key);
    m_keys = Sorted(std::move(keys));
}

}  // namespace Util
