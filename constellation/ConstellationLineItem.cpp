/*
 * Draws a line as one sprite stretched to the line's length, turned to its angle and shifted so
 * that it begins at this node's origin. SetLine sets this geometry and then starts a fade to the
 * dim or full look. All fades share the handle m_fade, so an old one is stopped before the next
 * begins.
 */
#include "constellation/ConstellationLineItem.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "util/Transform.h"
#include "util/Tween.h"

namespace {
using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
}  // namespace

void ConstellationLineItem::OnDisable() {
    StopAllRoutines();
}

// In degrees; atan2 copes with vertical lines, and two equal points give 0.
float ConstellationLineItem::GetAngle(Vector3 startPos, Vector3 endPos) {
    float dx = endPos.x - startPos.x;
    float dy = endPos.y - startPos.y;
    return std::atan2(dy, dx) * Util::Transform::kRad2Deg;
}

// Just the difference of the points is used; the node itself is not moved to startPos.
void ConstellationLineItem::SetLine(Vector3 startPos, Vector3 endPos, bool isClear) {
    float dx = endPos.x - startPos.x;
    float dy = endPos.y - startPos.y;
    SetLineDistance(std::sqrt(dx * dx + dy * dy));
    SetAngle(GetAngle(startPos, endPos));
    if (m_fade) StopRoutine(m_fade);
    ChangeAlpha(isClear);
}

float ConstellationLineItem::DrawnHeight() {
    // Thinner than about one and a half output pixels, a slanted line breaks up or vanishes
    // on small screens.
    float ppu = Camera::main()->pixelsPerUnit();
    return ppu > 0 ? std::max(kHeight, 1.5f / ppu) : kHeight;
}

void ConstellationLineItem::SetLineDistance(float distance) {
    m_distance = distance;
    if (m_spriteLine) {
        m_spriteLine->size = {distance, DrawnHeight()};
        // A zero width would draw the sprite at its own width: a line of no length draws nothing.
        m_spriteLine->SetActive(distance > 0);
    }
    PlaceSprite();
}

void ConstellationLineItem::SetAngle(float angle) {
    m_angle = angle;
    if (m_spriteLine) m_spriteLine->SetLocalEulerAngles({0, 0, angle});
    PlaceSprite();
}

// The sprite is placed by its centre, so it sits half the length along the direction: length 4 at
// angle 0 gives (2, 0). Both setters call this because the place depends on both values.
void ConstellationLineItem::PlaceSprite() {
    if (!m_spriteLine) return;
    Vector2 dir = Util::Transform::GetPosFromAngle(m_angle);
    float half = m_distance * 0.5f;
    m_spriteLine->SetLocalPosition({dir.x * half, dir.y * half, 0});
}

void ConstellationLineItem::ChangeAlpha(bool isClear) {
    if (isClear)
        StartFade({1, 1, 1, kDimAlpha}, Color::white());
    else
        StartFade({1, 1, 1, 0}, {1, 1, 1, kDimAlpha});
}

void ConstellationLineItem::DisappearItem() {
    if (m_fade) StopRoutine(m_fade);
    StartFade(Color::white(), {1, 1, 1, 0});
}

// Replaces m_fade without stopping a running fade, which would then keep writing the colour too.
void ConstellationLineItem::StartFade(Color from, Color to) {
    if (!m_spriteLine) return;
    const Color tint = m_lineTint;
    auto tinted = [tint](Color c) { return Color{tint.r * c.r, tint.g * c.g, tint.b * c.b, c.a}; };
    // Set at once, so the old colour does not show before the tween's first step.
    m_spriteLine->color = tinted(from);
    // The tween may outlast the sprite, so its callback checks this reference before each write.
    Ref<SpriteRenderer> ref(m_spriteLine);
    m_fade = StartRoutine(Util::Tween::TweenColor(
        from, to, kFadeTime, EASING_TYPE::linear, [this] { m_fade = RoutineHandle(); },
        [ref, tinted](Color c) {
            if (SpriteRenderer* s = ref.get()) s->color = tinted(c);
        }));
}
