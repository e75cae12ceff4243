#pragma once
// A check box: a button whose click flips isOn, shows graphic (the check mark) while on, and
// raises onValueChanged with the new value.
#include "engine/UIButton.h"

class UIToggle : public UIButton {
  public:
    explicit UIToggle(std::string name = "Toggle") : UIButton(std::move(name)) {}

    Event<bool> onValueChanged;
    // Shown while on (may be null).
    Node* graphic = nullptr;

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

  protected:
    void OnClicked() override { SetIsOn(!m_isOn); }
    void OnEnable() override;

  private:
    bool m_isOn = true;
};
