#pragma once
// A short notice in a pill that says what a button did where its result is not on screen
// (a store page opening in the browser, a page that would not open): shown at once, held
// for a moment, then faded out. Showing it again restarts it with the new text.
#include <string_view>

#include "engine/RectTransform.h"
#include "engine/Routine.h"

class UIImage;
class UIText;

class UIToast : public RectTransform {
  public:
    static constexpr float kHoldTime = 1.6f;
    static constexpr float kFadeTime = 0.4f;

    UIToast();

    void Show(std::string_view text);
    bool isShowing() const { return activeSelf(); }
    UIText* text() const { return m_text; }

  protected:
    void OnDisable() override;

  private:
    Routine Play();
    void SetAlpha(float a);

    UIImage* m_back = nullptr;
    UIText* m_text = nullptr;
    RoutineHandle m_routine;
};
