/*
 * Plays one clip at a time on a target node and raises the clip's events as playback passes them.
 * Play picks the clip and poses it at once; Update turns frame time into a step and hands it to
 * Advance, which samples the pose and then fires due events. A generation number ties these
 * together: a handler may call Play in the middle of a step, and the rest of the old step is then
 * dropped.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/AccessibilityOptions.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace {
const std::string kNoState;
}

AnimatorClip& Animator::AddClip(std::string name, float duration) {
    auto clip = std::make_unique<AnimatorClip>(std::move(name), duration);
    for (auto& c : m_clips)
        if (c->name() == clip->name()) {
            // The old clip is freed by the assignment below, so playback of it stops first;
            // otherwise m_current would point at freed memory.
            if (m_current == c.get()) m_current = nullptr;
            c = std::move(clip);
            return *c;
        }
    m_clips.push_back(std::move(clip));
    return *m_clips.back();
}

const AnimatorClip* Animator::GetClip(std::string_view name) const {
    for (auto& c : m_clips)
        if (c->name() == name) return c.get();
    return nullptr;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorClip* clip = GetClip(stateName);
    if (!clip) {
        Debug::LogWarning(fmt::format("Animator '{}': no state {}", name(), stateName));
        return;
    }
    ++m_generation;
    m_current = clip;
    m_loops = 0;
    m_ambientPending = 0;
    float d = clip->duration();
    m_time = std::clamp(normalizedTime, 0.0f, 1.0f) * d;
    // Events before the starting point are skipped, as if they had already played.
    m_nextEvent = 0;
    // The comparison is strict, so an event exactly at the start still fires. Starting a 2 second
    // clip at 0.5 skips an event at 0.8 but keeps one at 1.0.
    if (normalizedTime > 0)
        while (m_nextEvent < clip->events().size() && clip->events()[m_nextEvent].time < m_time)
            ++m_nextEvent;
    clip->Sample(target(), m_time);
}

void Animator::Update() {
    // Less motion: a looping clip without events (a hop, a breath, a glow) rests on its first
    // frame; clips that drive the game through events play on.
    if (AccessibilityOptions::reducedMotion() && m_current && m_current->loop() &&
        m_current->events().empty()) {
        if (m_time != 0) {
            m_time = 0;
            m_current->Sample(target(), 0);
        }
        return;
    }
    const bool unscaled = updateMode == UPDATE_MODE::UnscaledTime;
    float dt = unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
    if (ambient) {
        if (Time::realtimeSinceStartup - Input::lastInputTime() > kAmbientRestAfter) return;
        const float clock = unscaled ? Time::unscaledTime : Time::time;
        // With an interval of 0.125, clock 1.30 gives tick 10. Frames in the same tick only add to
        // the pending time, which the next tick plays in one step, so no time is lost.
        const auto tick = static_cast<int64_t>(clock / kAmbientInterval);
        m_ambientPending += dt;
        if (tick == m_ambientTick) return;
        m_ambientTick = tick;
        dt = m_ambientPending;
        m_ambientPending = 0;
    }
    Advance(dt * speed);
}

void Animator::FireUpTo(float t, uint64_t generation) {
    const auto& ev = m_current->events();
    while (m_nextEvent < ev.size() && ev[m_nextEvent].time <= t) {
        // The index moves on before the handler runs, because a Play inside it sets m_nextEvent
        // for the new clip.
        const std::string& n = ev[m_nextEvent++].name;
        onEvent.Invoke(n);
        if (m_generation != generation) return;
    }
}

void Animator::Advance(float dt) {
    if (!m_current) return;
    const AnimatorClip* clip = m_current;
    uint64_t gen = m_generation;
    float d = clip->duration();
    if (!isPlaying()) return;
    if (dt < 0) dt = 0;

    if (!clip->loop() || d <= 0) {
        m_time = std::min(m_time + dt, d);
        clip->Sample(target(), m_time);
        FireUpTo(m_time, gen);
        return;
    }

    // A looping clip: finish each lap's events before starting the next lap. Very long
    // frames are capped so a stalled game does not replay hundreds of laps.
    float t = m_time + dt;
    // With a length of 1.0, position 0.9 and a step of 0.3, t is 1.2: events up to 1.0 fire, one
    // lap is counted and playback goes on at 0.2.
    for (int lap = 0; t >= d && lap < 16; ++lap) {
        FireUpTo(d, gen);
        if (m_generation != gen) return;
        t -= d;
        ++m_loops;
        m_nextEvent = 0;
    }
    // Laps beyond the cap are dropped: they fire no events and are not added to m_loops.
    if (t >= d) t = std::fmod(t, d);
    m_time = t;
    clip->Sample(target(), m_time);
    FireUpTo(m_time, gen);
}

const std::string& Animator::currentState() const {
    return m_current ? m_current->name() : kNoState;
}

float Animator::normalizedTime() const {
    if (!m_current) return 0;
    float d = m_current->duration();
    if (d <= 0) return 1;
    return (float)m_loops + m_time / d;
}

bool Animator::isPlaying() const {
    if (!m_current) return false;
    if (m_current->loop() && m_current->duration() > 0) return true;
    // A clip without length counts as playing until its events have fired, so Advance still gets
    // to raise them.
    if (m_current->duration() <= 0) return m_nextEvent < m_current->events().size();
    return m_time < m_current->duration() || m_nextEvent < m_current->events().size();
}
