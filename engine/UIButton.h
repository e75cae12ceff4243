#pragma once
// A pressable image: shrinks by pressScale while held and raises onClick when released over
// itself. A button that is not interactable still takes presses (nothing below it reacts)
// but does nothing and is drawn with disabledTint.
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/UIImage.h"

class UIButton : public UIImage, public IPointerHandler {
  public:
    explicit UIButton(std::string name = "Button");

    Event<> onClick;
    // A click while not interactable: a screen can say why nothing happens.
    Event<> onRefusedClick;
    bool interactable = true;
    float pressScale = 0.92f;
    Color disabledTint{0.78f, 0.78f, 0.78f, 1.0f};

    bool isPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnPointerCancel() override;
    void CollectDraw(DrawList& list) const override;

  protected:
    void OnDisable() override;
    // Runs on a click of an interactable button, before onClick.
    virtual void OnClicked() {}

  private:
    void Release();
    bool m_pressed = false;
    float m_appliedScale = 1.0f;
};
