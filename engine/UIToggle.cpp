/*
 * Each set stores the state and shows or hides graphic to match, but only SetIsOn with a different
 * value raises onValueChanged.
 */
#include "engine/UIToggle.h"

void UIToggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    if (graphic) graphic->SetActive(on);
}

void UIToggle::SetIsOn(bool on) {
    if (on == m_isOn) {
        SetIsOnWithoutNotify(on);
        return;
    }
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void UIToggle::OnEnable() {
    UIButton::OnEnable();
    if (graphic) graphic->SetActive(m_isOn);
}
