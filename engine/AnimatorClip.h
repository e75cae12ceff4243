#pragma once
// One animator state written in code: a duration, keyframed tracks on the animated node
// (local scale, local position, euler z), value tracks and free tracks applied through
// callbacks (colours, alphas), a loop flag and named events at times.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Math.h"

class Node;

class AnimatorClip {
  public:
    // Shapes the time between two keys (0..1 -> 0..1); null is linear.
    using Ease = float (*)(float);
    static float EaseOutCubic(float x);
    static float EaseInCubic(float x);
    static float EaseOutBack(float x);
    static float EaseInOutSine(float x);

    struct Key3 {
        float time;
        Vector3 value;
    };
    struct Key1 {
        float time;
        float value;
    };
    struct Fired {
        float time;
        std::string name;
    };

    AnimatorClip(std::string name, float duration);

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }
    bool loop() const { return m_loop; }
    const std::vector<Fired>& events() const { return m_events; }

    AnimatorClip& SetLoop(bool loop);
    AnimatorClip& Scale(std::initializer_list<Key3> keys, Ease ease = nullptr);
    AnimatorClip& Position(std::initializer_list<Key3> keys, Ease ease = nullptr);
    AnimatorClip& EulerZ(std::initializer_list<Key1> keys, Ease ease = nullptr);
    // A keyed value handed to apply (an image's alpha, a colour's blend).
    AnimatorClip& Value(std::initializer_list<Key1> keys, std::function<void(float)> apply,
                        Ease ease = nullptr);
    // A free track: receives the clip time in seconds.
    AnimatorClip& Track(std::function<void(float time)> fn);
    // Fires name through the animator's event when playback reaches time (clamped into
    // the clip). Events at the same time keep the order they were added in.
    AnimatorClip& AddEvent(float time, std::string name);

    // Applies every track at time t (seconds) to target (null: node tracks are skipped).
    void Sample(Node* target, float t) const;

  private:
    enum class Target : int32_t { Scale, Position, EulerZ, Value };
    struct Curve {
        Target target;
        std::vector<Key3> keys;  // Value and EulerZ keep their number in x
        Ease ease;
        std::function<void(float)> apply;
    };
    static Vector3 Evaluate(const Curve& c, float t);

    std::string m_name;
    float m_duration;
    bool m_loop = false;
    std::vector<Curve> m_curves;
    std::vector<std::function<void(float)>> m_tracks;
    std::vector<Fired> m_events;
};
