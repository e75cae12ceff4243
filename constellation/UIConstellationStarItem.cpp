/*
 * Sizes a star of the book's picture, shows it lit or unlit and starts its animation after a
 * random delay.
 */
#include "constellation/UIConstellationStarItem.h"

#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/UIImage.h"

void UIConstellationStarItem::SetStar(CONSTELLATION_STAR_SIZE size, bool isClear) {
    const Vector2 s = size == CONSTELLATION_STAR_SIZE::BIG ? kBigSize : kSmallSize;
    if (m_rectStar) m_rectStar->SetSize(s);
    if (m_rectDisableStar) m_rectDisableStar->SetSize(s);
    if (m_imgStar) m_imgStar->SetActive(isClear);
    ActiveCompleteEffect(isClear);
}

void UIConstellationStarItem::ActiveCompleteEffect(bool isActive) {
    // Drops a start still waiting from an earlier call, which would otherwise animate a star that
    // has since become unlit.
    StopAllRoutines();
    if (m_animComplete) m_animComplete->SetActive(false);
    if (isActive) {
        Invoke([this] { SetActiveAnimator(); }, Random::Range(0.0f, kMaxAnimatorDelay));
        return;
    }
    // Reached only when the effect is switched off: colours and angle return to their resting
    // values.
    if (m_imgStar) m_imgStar->color = Color::white();
    if (m_imgDisableStar) m_imgDisableStar->color = Color::white();
    if (m_transRoot) m_transRoot->SetLocalEulerAngles({0, 0, 0});
}

void UIConstellationStarItem::SetActiveAnimator() {
    if (!m_animComplete) return;
    m_animComplete->SetActive(true);
    m_animComplete->Play("Idle");
}
