/*
 * Fades the whole screen with one black image whose alpha is moved by coroutines, one step a
 * frame. The plain calls only start a routine; the routines do the work and run the caller's
 * callback once the fade has reached its end, before the phase goes back to NONE. The combined
 * fade awaits the two single ones in turn, so its first callback runs under full black.
 */
#include "ui/UIFadeOutIn.h"

#include <algorithm>

#include "engine/Time.h"
#include "ui/UIManager.h"

UIFadeOutIn::UIFadeOutIn(std::string name) : RectTransform(std::move(name)) {
    Stretch();
    m_imgFade = AddChild<UIImage>("ImageFade");
    m_imgFade->Stretch();
    m_imgFade->color = {0, 0, 0, 0};
    // While black it also keeps presses from reaching the screen being left.
    m_imgFade->raycastTarget = true;
    m_imgFade->SetActive(false);
}

void UIFadeOutIn::SetState(int32_t state) {
    if (UIManager::instance) UIManager::instance->m_fadeState = (UIManager::FADE_STATE)state;
}

void UIFadeOutIn::FadeOut(Callback onCompleteFadeOut) {
    StartRoutine(ShowFadeOut(std::move(onCompleteFadeOut)));
}

void UIFadeOutIn::FadeIn(Callback onCompleteFadeIn) {
    StartRoutine(ShowFadeIn(std::move(onCompleteFadeIn)));
}

void UIFadeOutIn::FadeOutIn(Callback onCompleteFadeOut, Callback onCompleteFadeIn) {
    StartRoutine(ShowFadeOutIn(std::move(onCompleteFadeOut), std::move(onCompleteFadeIn)));
}

// The callback is taken by value so that the coroutine frame owns it while the routine is
// suspended.
Routine UIFadeOutIn::ShowFadeOut(Callback onCompleteFadeOut) {
    SetState((int32_t)UIManager::FADE_STATE::FADE_OUT);
    m_imgFade->SetActive(true);
    float t = 0;
    do {
        // With a fade time of 0.2 s, a 0.05 s frame adds 0.25, so about four such frames finish
        // the fade. A 0.3 s frame gives 1.5, which the clamp holds at 1.
        t += Time::unscaledDeltaTime / m_fadeTime;
        m_imgFade->color = {0, 0, 0, std::clamp(t, 0.0f, 1.0f)};
        co_await NextFrame{};
    } while (t < 1);
    m_imgFade->color = {0, 0, 0, 1};
    // Full black gets a frame of its own before the callback starts its work.
    co_await NextFrame{};
    if (onCompleteFadeOut) onCompleteFadeOut();
    co_await NextFrame{};
    m_imgFade->SetActive(false);
    SetState((int32_t)UIManager::FADE_STATE::NONE);
}

Routine UIFadeOutIn::ShowFadeIn(Callback onCompleteFadeIn) {
    SetState((int32_t)UIManager::FADE_STATE::FADE_IN);
    m_imgFade->SetActive(true);
    float t = 0;
    do {
        t += Time::unscaledDeltaTime / m_fadeTime;
        m_imgFade->color = {0, 0, 0, 1 - std::clamp(t, 0.0f, 1.0f)};
        co_await NextFrame{};
    } while (t < 1);
    m_imgFade->color = {0, 0, 0, 0};
    co_await NextFrame{};
    if (onCompleteFadeIn) onCompleteFadeIn();
    co_await NextFrame{};
    m_imgFade->SetActive(false);
    SetState((int32_t)UIManager::FADE_STATE::NONE);
}

// The phase passes through NONE between the two halves, so NONE alone does not mean that the
// combined fade is over.
Routine UIFadeOutIn::ShowFadeOutIn(Callback onCompleteFadeOut, Callback onCompleteFadeIn) {
    co_await ShowFadeOut(std::move(onCompleteFadeOut));
    co_await ShowFadeIn(std::move(onCompleteFadeIn));
}
