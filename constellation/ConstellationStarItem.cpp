/*
 * Drives one pooled star through its fades, its idle animation and its landing burst. SetStar puts
 * a reused item into a known state and starts the fade and, for a lit star, the delayed animation.
 * One handle holds whichever fade is running, so an old fade has to be stopped before a new one is
 * stored.
 */
#include "constellation/ConstellationStarItem.h"

#include "engine/Animator.h"
#include "engine/SpriteRenderer.h"
#include "util/Tween.h"

namespace {
using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
constexpr Color kWhite = Color::white();
constexpr Color kClearWhite{1, 1, 1, 0};
}  // namespace

void ConstellationStarItem::OnEnable() {
    if (m_objParticle) m_objParticle->SetActive(false);
}

void ConstellationStarItem::OnDisable() {
    StopFade();
}

void ConstellationStarItem::StopFade() {
    if (m_fade) StopRoutine(m_fade);
}

void ConstellationStarItem::StopAnimation() {
    if (m_playAnimation) StopRoutine(m_playAnimation);
    if (m_animEnable) m_animEnable->SetActive(false);
}

void ConstellationStarItem::SetStar(CONSTELLATION_STAR_SIZE size, bool isClear) {
    StopAnimation();
    // The idle clip turns the root, so a reused item could otherwise start at an angle.
    if (m_transRoot) m_transRoot->SetLocalEulerAngles(Vector3::zero());
    float side = size == CONSTELLATION_STAR_SIZE::BIG ? kBigSize : kSmallSize;
    for (SpriteRenderer* s : {m_spriteEnableStar, m_spriteDisableStar}) {
        if (!s) continue;
        // DisappearItem leaves both sprites transparent, so full white is restored before reuse.
        s->color = kWhite;
        s->size = {side, side};
    }
    // ChangeAlpha overwrites m_fade without stopping it, and two fades would then write the same
    // colour.
    StopFade();
    ChangeAlpha(isClear);
    if (isClear) {
        // A random wait of up to three seconds keeps the lit stars from moving in step.
        float delay = std::uniform_real_distribution<float>(0, kMaxAnimationDelay)(m_rng);
        m_playAnimation = Invoke([this] { PlayAnimation(); }, delay);
    }
}

void ConstellationStarItem::ChangeAlpha(bool isClear) {
    // Only the lit sprite is switched. The unlit one stays active beneath it.
    if (m_spriteEnableStar) m_spriteEnableStar->SetActive(isClear);
    SpriteRenderer* target = isClear ? m_spriteEnableStar : m_spriteDisableStar;
    if (!target) return;
    // A lit star brightens from the dim alpha 0.4, an unlit one from fully transparent.
    Color from = isClear ? Color{1, 1, 1, kDimAlpha} : kClearWhite;
    target->color = from;
    Ref<SpriteRenderer> ref(target);
    m_fade = StartRoutine(Util::Tween::TweenColor(
        from, kWhite, kFadeTime, EASING_TYPE::linear, [this] { m_fade = RoutineHandle(); },
        [ref](Color c) {
            if (SpriteRenderer* s = ref.get()) s->color = c;
        }));
}

void ConstellationStarItem::DisappearItem() {
    StopAnimation();
    StopFade();
    Ref<SpriteRenderer> on(m_spriteEnableStar), off(m_spriteDisableStar);
    m_fade = StartRoutine(Util::Tween::TweenColor(
        kWhite, kClearWhite, kFadeTime, EASING_TYPE::linear, [this] { m_fade = RoutineHandle(); },
        [on, off](Color c) {
            if (SpriteRenderer* s = on.get()) s->color = c;
            if (SpriteRenderer* s = off.get()) s->color = c;
        }));
}

void ConstellationStarItem::ShowParticle() {
    if (!m_objParticle) return;
    // Switching off first makes the burst restart even if it is still active from an earlier
    // landing.
    m_objParticle->SetActive(false);
    m_objParticle->SetActive(true);
}

void ConstellationStarItem::PlayAnimation() {
    if (!m_animEnable) return;
    m_animEnable->SetActive(true);
    m_animEnable->Play("Idle");
}
