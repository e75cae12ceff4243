#pragma once
// Plays named states (AnimatorClip) on a node: by default its parent, so a view adds an
// Animator child and its clips move the view itself. Clip events are raised through
// onEvent with their names; a handler may Play another state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimatorClip.h"
#include "engine/Event.h"
#include "engine/Node.h"

class Animator : public Node {
  public:
    enum class UPDATE_MODE : int32_t { Normal = 0, UnscaledTime = 1 };

    explicit Animator(std::string name = "Animator") : Node(std::move(name)) {}

    // Adds (or replaces) a state; the reference is for building it.
    AnimatorClip& AddClip(std::string name, float duration);
    const AnimatorClip* GetClip(std::string_view name) const;
    bool HasState(std::string_view name) const { return GetClip(name) != nullptr; }

    // Starts the state from normalizedTime (0 = its start) and applies its pose at once.
    // An unknown state is logged and the current one keeps playing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Advances playback by dt seconds (Update does this with the frame's time).
    void Advance(float dt);

    // The playing state's name, empty before the first Play.
    const std::string& currentState() const;
    bool IsInState(std::string_view name) const { return m_current && currentState() == name; }
    // Playback position in clip lengths: 0..1 for a clip that stops, growing past 1 for a
    // looping one; 1 for a clip of zero length.
    float normalizedTime() const;
    // True until a clip that does not loop reaches its end.
    bool isPlaying() const;

    // The node the tracks drive; null means the parent.
    void SetTarget(Node* target) {
        m_target = NodeRef(target);
        m_hasTarget = target != nullptr;
    }
    Node* target() const { return m_hasTarget ? m_target.get() : parent(); }

    UPDATE_MODE updateMode = UPDATE_MODE::Normal;
    float speed = 1.0f;
    // Ambient motion (a lit star's breath) moves only on the shared ambient clock's ticks, all
    // ambient animators on the same frames, so a screen with nothing else moving is drawn a
    // few times a second instead of every frame. Off for animations a player waits on.
    // Ambient motion also rests (holds its pose) once no input came for kAmbientRestAfter
    // seconds, so a game left open settles to a still screen; the next input wakes it.
    bool ambient = false;
    static constexpr float kAmbientInterval = 0.125f;
    static constexpr float kAmbientRestAfter = 20.0f;
    Event<const std::string&> onEvent;

  protected:
    void Update() override;

  private:
    void FireUpTo(float t, uint64_t generation);

    std::vector<std::unique_ptr<AnimatorClip>> m_clips;
    const AnimatorClip* m_current = nullptr;
    float m_time = 0;  // within the current loop
    int m_loops = 0;
    float m_ambientPending = 0;  // time not yet played while waiting for an ambient tick
    int64_t m_ambientTick = -1;
    size_t m_nextEvent = 0;
    uint64_t m_generation = 0;  // bumped by Play, so handlers that switch state stop the old one
    NodeRef m_target;
    bool m_hasTarget = false;
};
