/*
 * Turns pointer events into a temporary shrink and a click: OnClicked runs first, then onClick, or
 * onRefusedClick alone when not interactable. Pointer up, cancel and disabling share Release,
 * which does nothing unless a press is in effect, so they may arrive in any order.
 */
#include "engine/UIButton.h"

UIButton::UIButton(std::string name) : UIImage(std::move(name)) {
    raycastTarget = true;
}

void UIButton::OnPointerDown(const PointerEventData&) {
    if (!interactable || m_pressed) return;
    m_pressed = true;
    // Relative so that a tween running on the scale meanwhile is not undone.
    m_appliedScale = pressScale > 0 ? pressScale : 1.0f;
    Vector3 s = localScale();
    SetLocalScale({s.x * m_appliedScale, s.y * m_appliedScale, s.z});
}

void UIButton::Release() {
    if (!m_pressed) return;
    m_pressed = false;
    Vector3 s = localScale();
    // Divides by the factor stored at the press, since pressScale is public and may change while
    // held.
    SetLocalScale({s.x / m_appliedScale, s.y / m_appliedScale, s.z});
    m_appliedScale = 1.0f;
}

void UIButton::OnPointerUp(const PointerEventData&) {
    Release();
}

void UIButton::OnPointerCancel() {
    Release();
}

void UIButton::OnDisable() {
    Release();
}

void UIButton::OnPointerClick(const PointerEventData&) {
    if (!activeInHierarchy()) return;
    if (!interactable) {
        onRefusedClick.Invoke();
        return;
    }
    OnClicked();
    onClick.Invoke();
}

void UIButton::CollectDraw(DrawList& list) const {
    if (interactable) {
        UIImage::CollectDraw(list);
        return;
    }
    size_t first = list.size();
    UIImage::CollectDraw(list);
    // Tints just the items the base call appended; earlier entries keep their colours.
    for (size_t i = first; i < list.size(); ++i) {
        Color& c = list.items()[i].color;
        c = {c.r * disabledTint.r, c.g * disabledTint.g, c.b * disabledTint.b,
             c.a * disabledTint.a};
    }
}
