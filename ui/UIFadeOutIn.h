#pragma once
// The full-screen black fade used for scene changes. Each routine steps once per frame on
// real (unscaled) time and reports its phase to UIManager's m_fadeState.
#include <functional>

#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/UIImage.h"

class UIFadeOutIn : public RectTransform {
  public:
    using Callback = std::function<void()>;

    explicit UIFadeOutIn(std::string name = "UIFadeOutIn");

    void FadeOut(Callback onCompleteFadeOut);
    void FadeIn(Callback onCompleteFadeIn);
    void FadeOutIn(Callback onCompleteFadeOut, Callback onCompleteFadeIn);

    Routine ShowFadeOut(Callback onCompleteFadeOut);
    Routine ShowFadeIn(Callback onCompleteFadeIn);
    Routine ShowFadeOutIn(Callback onCompleteFadeOut, Callback onCompleteFadeIn);

    UIImage* imageFade() const { return m_imgFade; }
    float fadeTime() const { return m_fadeTime; }

  private:
    void SetState(int32_t state);

    UIImage* m_imgFade = nullptr;
    const float m_fadeTime = 0.2f;
};
