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
    StopAllRoutines();
    if (m_animComplete) m_animComplete->SetActive(false);
    m_isTwinkling = isActive;
    if (isActive) {
        // A pooled item is often filled while its page is hidden: the twinkle then waits for
        // OnEnable, as a routine cannot run on a hidden item.
        if (isEnabled()) StartTwinkle();
        return;
    }
    if (m_imgStar) m_imgStar->color = Color::white();
    if (m_imgDisableStar) m_imgDisableStar->color = Color::white();
    if (m_transRoot) m_transRoot->SetLocalEulerAngles({0, 0, 0});
}

void UIConstellationStarItem::SetActiveAnimator() {
    if (!m_animComplete) return;
    m_animComplete->SetActive(true);
    m_animComplete->Play("Idle");
}

void UIConstellationStarItem::StartTwinkle() {
    Invoke([this] { SetActiveAnimator(); }, Random::Range(0.0f, kMaxAnimatorDelay));
}

void UIConstellationStarItem::OnEnable() {
    // Hiding stopped a pending delay; an animator already playing keeps its clip.
    if (m_isTwinkling && !(m_animComplete && m_animComplete->activeSelf())) StartTwinkle();
}
