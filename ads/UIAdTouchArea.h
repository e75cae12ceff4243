#pragma once
// A touch area on an ad's view (the native ad's colliders, the banner): a UI rectangle that
// takes presses while enabled and reports clicks to whoever registered the view.
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"

class UIAdTouchArea : public RectTransform, public IPointerHandler {
  public:
    explicit UIAdTouchArea(std::string name = "AdTouchArea") : RectTransform(std::move(name)) {
        raycastTarget = true;
    }

    void SetEnabled(bool isEnable) { raycastTarget = isEnable; }
    bool isTouchEnabled() const { return raycastTarget; }

    Event<> onClick;
    void OnPointerClick(const PointerEventData&) override {
        if (raycastTarget) onClick.Invoke();
    }
};
