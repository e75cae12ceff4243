/*
 * Builds an animation from chained calls and samples it by time. The builder calls append curves,
 * callback tracks and events, and sort keys and events by time as they arrive, because Evaluate
 * finds its pair of keys by binary search. Sample evaluates the curves in the order they were
 * added, sends the results to the node or a callback, then runs the free tracks. It neither wraps
 * the time nor looks at the events.
 */
#include "engine/AnimatorClip.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

float AnimatorClip::EaseOutCubic(float x) {
    float u = 1 - x;
    return 1 - u * u * u;
}
float AnimatorClip::EaseInCubic(float x) {
    return x * x * x;
}
// Overshoots before it settles: at x = 0.5, u is -0.5 and the result is about 1.09, so Evaluate
// passes the later key's value and comes back to it at x = 1.
float AnimatorClip::EaseOutBack(float x) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    float u = x - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}
float AnimatorClip::EaseInOutSine(float x) {
    return -(std::cos(3.14159265f * x) - 1) / 2;
}

AnimatorClip::AnimatorClip(std::string name, float duration)
    : m_name(std::move(name)), m_duration(std::max(0.0f, duration)) {}

AnimatorClip& AnimatorClip::SetLoop(bool loop) {
    m_loop = loop;
    return *this;
}

namespace {
template <typename K>
void SortKeys(std::vector<K>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const K& a, const K& b) { return a.time < b.time; });
}
}  // namespace

AnimatorClip& AnimatorClip::Scale(std::initializer_list<Key3> keys, Ease ease) {
    m_curves.push_back({Target::Scale, keys, ease, {}});
    SortKeys(m_curves.back().keys);
    return *this;
}

AnimatorClip& AnimatorClip::Position(std::initializer_list<Key3> keys, Ease ease) {
    m_curves.push_back({Target::Position, keys, ease, {}});
    SortKeys(m_curves.back().keys);
    return *this;
}

AnimatorClip& AnimatorClip::EulerZ(std::initializer_list<Key1> keys, Ease ease) {
    Curve c{Target::EulerZ, {}, ease, {}};
    // The single number travels in x, so Evaluate serves scalar and vector curves alike; Sample
    // reads it back from v.x.
    for (const Key1& k : keys) c.keys.push_back({k.time, {k.value, 0, 0}});
    SortKeys(c.keys);
    m_curves.push_back(std::move(c));
    return *this;
}

AnimatorClip& AnimatorClip::Value(std::initializer_list<Key1> keys,
                                  std::function<void(float)> apply, Ease ease) {
    Curve c{Target::Value, {}, ease, std::move(apply)};
    for (const Key1& k : keys) c.keys.push_back({k.time, {k.value, 0, 0}});
    SortKeys(c.keys);
    m_curves.push_back(std::move(c));
    return *this;
}

AnimatorClip& AnimatorClip::Track(std::function<void(float time)> fn) {
    if (fn) m_tracks.push_back(std::move(fn));
    return *this;
}

AnimatorClip& AnimatorClip::AddEvent(float time, std::string name) {
    m_events.push_back({std::clamp(time, 0.0f, m_duration), std::move(name)});
    SortKeys(m_events);
    return *this;
}

Vector3 AnimatorClip::Evaluate(const Curve& c, float t) {
    const auto& k = c.keys;
    if (k.empty()) return {};
    // Outside the keys the end values hold. These two returns also guarantee that the search below
    // has a key on both sides of t.
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    auto hi = std::upper_bound(k.begin(), k.end(), t,
                               [](float v, const Key3& key) { return v < key.time; });
    // Keys sharing a time make a step: with keys at 0, 1, 1 and 2, t = 1 takes the second key at 1
    // as lo and the key at 2 as hi.
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0 ? (t - lo->time) / span : 1.0f;
    if (c.ease) f = c.ease(f);
    return lo->value + (hi->value - lo->value) * f;
}

void AnimatorClip::Sample(Node* target, float t) const {
    for (const Curve& c : m_curves) {
        Vector3 v = Evaluate(c, t);
        switch (c.target) {
            case Target::Scale:
                if (target) target->SetLocalScale(v);
                break;
            case Target::Position:
                if (target) target->SetLocalPosition(v);
                break;
            case Target::EulerZ:
                if (target) {
                    // Only z is animated, so the x and y angles are read back and written again as
                    // they were.
                    Vector3 e = target->localEulerAngles();
                    target->SetLocalEulerAngles({e.x, e.y, v.x});
                }
                break;
            case Target::Value:
                if (c.apply) c.apply(v.x);
                break;
        }
    }
    for (const auto& fn : m_tracks) fn(t);
}
