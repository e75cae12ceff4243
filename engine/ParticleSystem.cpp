/*
 * Plays a burst of particles: Play fills the pool at the node's origin, Simulate ages and moves
 * them, and CollectDraw adds one quad for each live one. A life of 0 marks a dead slot, and
 * m_alive lets idle systems return early. Positions are local, so moving the node moves the whole
 * burst.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

float ParticleSystem::Uniform(float a, float b) {
    // An empty or reversed range yields a; the standard distribution requires a <= b.
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(m_rng);
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Play() {
    int n = std::max(0, count);
    // Grows only when the count grows; replays reuse the same storage.
    if ((int)m_particles.size() != n) m_particles.resize((size_t)n);
    constexpr float kDeg2Rad = 3.14159265f / 180.0f;
    for (Particle& p : m_particles) {
        float angle = Uniform(angleMin, angleMax) * kDeg2Rad;
        float speed = Uniform(speedMin, speedMax);
        p.pos = {0, 0};
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        // The floor keeps a new particle from counting as dead and keeps age / life defined.
        p.life = std::max(1e-4f, Uniform(lifetimeMin, lifetimeMax));
    }
    m_alive = n;
}

void ParticleSystem::Clear() {
    for (Particle& p : m_particles) p.life = 0;
    m_alive = 0;
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (m_alive == 0 || dt <= 0) return;
    int alive = 0;
    for (Particle& p : m_particles) {
        if (p.life <= 0) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.life = 0;
            continue;
        }
        // Velocity changes before position: from rest, gravity 10 and dt 0.1 give speed -1 and a
        // move of -0.1.
        p.vel.y -= gravity * dt;
        p.pos = p.pos + p.vel * dt;
        ++alive;
    }
    m_alive = alive;
}

void ParticleSystem::CollectDraw(DrawList& list) const {
    if (m_alive == 0) return;
    // A sprite without a texture draws nothing, whereas no sprite at all draws solid quads.
    if (sprite && !sprite->texture) return;
    DrawItem item;
    item.transform = WorldMatrix();
    item.space = space;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.additive = additive;
    float aspect = 1;
    if (sprite) {
        item.texture = sprite->texture;
        item.src = sprite->rect;
        // Size means width; a 64 by 32 sprite gets aspect 0.5.
        if (sprite->rect.w > 0) aspect = (float)sprite->rect.h / (float)sprite->rect.w;
    } else {
        item.solid = true;
    }
    for (const Particle& p : m_particles) {
        if (p.life <= 0) continue;
        float f = std::clamp(p.age / p.life, 0.0f, 1.0f);
        // Linear over the lifetime: 10 to 0 at a quarter gives 7.5.
        float w = startSize + (endSize - startSize) * f;
        if (w <= 0) continue;
        float h = w * aspect;
        item.x0 = p.pos.x - w * 0.5f;
        item.x1 = p.pos.x + w * 0.5f;
        item.y0 = p.pos.y - h * 0.5f;
        item.y1 = p.pos.y + h * 0.5f;
        item.color = startColor + (endColor - startColor) * f;
        list.Add(item);
    }
}
