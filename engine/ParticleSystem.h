#pragma once
// A burst emitter: every time the node becomes active it throws `count` particles from its
// origin in random directions; they fall with gravity, shrink or grow and fade between the
// start and end looks, and die after their lifetime. Particles live in a fixed array sized
// by count, so a running burst allocates nothing. Its randomness is its own, so effects never
// disturb the game's seeded generator.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Node.h"

class ParticleSystem : public Node {
  public:
    explicit ParticleSystem(std::string name = "ParticleSystem") : Node(std::move(name)) {}

    int count = 16;
    float lifetimeMin = 0.6f, lifetimeMax = 1.0f;  // seconds
    float speedMin = 1.0f, speedMax = 3.0f;        // local units per second
    float angleMin = 0, angleMax = 360;            // emission directions, degrees from +x
    float gravity = 0;                             // local units per second squared, downwards
    float startSize = 0.2f, endSize = 0.0f;        // local units (the sprite's width)
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    // Null draws plain squares; a sprite without a texture draws nothing.
    const Sprite* sprite = nullptr;
    bool playOnEnable = true;
    bool useUnscaledTime = false;
    DrawSpace space = DrawSpace::World;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    bool additive = false;

    // Restarts the burst (drops particles still flying).
    void Play();
    void Clear();
    // Advances every particle by dt seconds (Update does this with the frame's time).
    void Simulate(float dt);
    int aliveCount() const { return m_alive; }
    bool isAlive() const { return m_alive > 0; }
    void SetSeed(uint32_t seed) { m_rng.seed(seed); }

    void CollectDraw(DrawList& list) const override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Particle {
        Vector2 pos;
        Vector2 vel;
        float age;
        float life;  // 0: dead
    };
    float Uniform(float a, float b);

    std::vector<Particle> m_particles;
    int m_alive = 0;
    std::minstd_rand m_rng{0x5eed};
};
