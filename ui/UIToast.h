#pragma once
// A short notice near the bottom of the screen, over every popup ("Copied to clipboard"): it
// fades in, stays a moment and fades out; a new notice replaces the one showing. It never
// covers a button a press can reach (it moves up until it is clear of them). It lives under
// the persistent root, so a scene change does not cut it off.
#include <string>
#include <string_view>

#include "engine/Canvas.h"

class UIImage;
class UIText;

class UIToast : public Canvas {
  public:
    static constexpr int32_t kSortingOrder = 900;  // over popups, under the scene fade
    static constexpr float kFadeTime = 0.2f;
    static constexpr float kShowTime = 2.4f;
    // The panel's bottom edge above the canvas's where nothing is in the way.
    static constexpr float kBottomY = 150;

    // Shows text (made once and reused).
    static UIToast* Show(std::string_view text);
    // The notice, when one was made and still exists.
    static UIToast* Find();

    UIToast();
    void Update() override;
    void SetText(std::string_view text);
    // Takes the notice away at once (the wait it told of is over).
    void Hide();

    const UIText* text() const { return m_text; }
    const UIImage* panel() const { return m_panel; }
    bool isShowing() const { return m_time < kShowTime + 2 * kFadeTime; }

  private:
    void ApplyAlpha(float a);
    // The lowest place from kBottomY up where the panel overlaps no control.
    void Place();
    UIImage* m_panel = nullptr;
    UIText* m_text = nullptr;
    float m_time = 1e9f;
};
