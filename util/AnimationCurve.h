#pragma once
// A keyframed float function of time, authored in code: cubic Hermite between keys (or
// straight lines for a linear curve), held at the first and last key outside their range.
// Copies share their keys, so handing a curve to a routine costs no allocation.
#include <initializer_list>
#include <memory>
#include <vector>

namespace Util {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key; an infinite one holds the value (steps)
};

class AnimationCurve {
  public:
    enum class Interpolation : int32_t { Hermite = 0, Linear = 1 };

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys,
                   Interpolation mode = Interpolation::Hermite);
    explicit AnimationCurve(std::vector<Keyframe> keys,
                            Interpolation mode = Interpolation::Hermite);

    // A straight line through the two keys (exact lerp between them).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both keys: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 with no keys.
    float Evaluate(float t) const;

    // Keeps keys ordered by time; a key at an existing time replaces it.
    void AddKey(Keyframe key);
    void AddKey(float time, float value) { AddKey(Keyframe{time, value, 0, 0}); }

    size_t length() const { return m_keys ? m_keys->size() : 0; }
    const Keyframe& operator[](size_t i) const { return (*m_keys)[i]; }
    Interpolation interpolation() const { return m_mode; }

  private:
    std::shared_ptr<const std::vector<Keyframe>> m_keys;
    Interpolation m_mode = Interpolation::Hermite;
};

}  // namespace Util
