#include "board/GamePerfectEffect.h"

#include "engine/Animator.h"
#include "util/PoolingManager.h"

void GamePerfectEffect::SetAnimator(Animator* animator) {
    m_anim = animator;
    if (m_anim) m_anim->onEvent.Add([this](const std::string& n) { OnAnimationEvent(n); }, this);
}

void GamePerfectEffect::OnEnable() {
    for (Node* p : m_arrayParticles) p->SetActive(false);
    if (m_anim) m_anim->Play(kStateName);
}

void GamePerfectEffect::OnAnimationEvent(const std::string& name) {
    if (name == "ShowParticle")
        ShowParticle();
    else if (name == "Close")
        // Clip events arrive during the tree's update; leaving the tree then would make the
        // update pass skip a sibling, so the effect leaves in this frame's routine pass.
        StartRoutine(CloseAfterUpdates());
}

void GamePerfectEffect::ShowParticle() {
    StartRoutine(ShowParticles());
}

Routine GamePerfectEffect::ShowParticles() {
    for (size_t i = 0; i < m_arrayParticles.size(); ++i) {
        if (i > 0) co_await WaitSeconds{kParticleInterval};
        m_arrayParticles[i]->SetActive(true);
    }
}

Routine GamePerfectEffect::CloseAfterUpdates() {
    co_await WaitUntil{[] { return true; }};
    Close();
}

void GamePerfectEffect::Close() {
    PoolingManager::Instance()->PushItem(this);
}
