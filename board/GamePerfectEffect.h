#pragma once
// The perfect-clear burst: the lettering over a ray burst, played by its own animation
// ("Perfect"), which calls ShowParticle to start the particle bursts one after another and
// Close at its end to go back to the pool.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

class Animator;

class GamePerfectEffect : public Node {
  public:
    static constexpr std::string_view kClassName = "GamePerfectEffect";
    static constexpr std::string_view kStateName = "Perfect";
    static constexpr float kParticleInterval = 0.2f;

    GamePerfectEffect() : Node("GamePerfectEffect") {}

    // Set by the template: the burst's particle objects in starting order, and the animator
    // whose clip events "ShowParticle" and "Close" drive the effect.
    std::vector<Node*> m_arrayParticles;
    void SetAnimator(Animator* animator);

    void ShowParticle();
    void Close();

  protected:
    void OnEnable() override;

  private:
    void OnAnimationEvent(const std::string& name);
    Routine ShowParticles();
    Routine CloseAfterUpdates();

    Animator* m_anim = nullptr;
};
