#pragma once
// One star of the in-game constellation picture (pooled): an unlit and a lit sprite on a
// rotating root, the lit star's idle animation, and a burst for a landing star.
#include <cstdint>
#include <random>
#include <string_view>

#include "data/ConstellationStarSize.h"
#include "engine/Node.h"

class Animator;
class ParticleSystem;
class SpriteRenderer;

class ConstellationStarItem : public Node {
  public:
    static constexpr std::string_view kClassName = "ConstellationStarItem";
    static constexpr float kSmallSize = 0.15f;
    static constexpr float kBigSize = 0.3f;
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kDimAlpha = 0.4f;
    static constexpr float kMaxAnimationDelay = 3.0f;

    ConstellationStarItem() : Node(std::string(kClassName)) {}

    // Parts, set by the template.
    Animator* m_animEnable = nullptr;
    Node* m_transRoot = nullptr;
    SpriteRenderer* m_spriteEnableStar = nullptr;
    SpriteRenderer* m_spriteDisableStar = nullptr;
    Node* m_objParticle = nullptr;

    void SetStar(CONSTELLATION_STAR_SIZE size, bool isClear);
    void ChangeAlpha(bool isClear);
    void DisappearItem();
    void ShowParticle();
    void PlayAnimation();

    bool isFading() const { return m_fade.IsRunning(); }
    // The delays before the idle animation come from the item's own generator, so the
    // picture never shifts the game's seeded draws.
    void SetSeed(uint32_t seed) { m_rng.seed(seed); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StopFade();
    void StopAnimation();

    RoutineHandle m_fade;
    RoutineHandle m_playAnimation;
    std::minstd_rand m_rng{std::random_device{}()};
};
