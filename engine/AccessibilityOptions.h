#pragma once
// The player's accessibility choices, read by the views and kept in the store: less motion,
// larger text, colour-vision marks on the tiles and high-contrast board outlines. Read once
// at start (Load) and saved when a choice changes.
#include <string_view>

class AccessibilityOptions {
  public:
    static constexpr std::string_view kKeyReducedMotion = "ORRIVALE_REDUCED_MOTION";
    static constexpr std::string_view kKeyTextScale = "ORRIVALE_TEXT_SCALE";  // percent
    static constexpr std::string_view kKeyColourMarks = "ORRIVALE_COLOUR_MARKS";
    static constexpr std::string_view kKeyHighContrast = "ORRIVALE_HIGH_CONTRAST";
    // The text sizes on offer, in percent of the normal size.
    static constexpr int kTextScales[] = {100, 125, 150};

    static void Load();
    static void ResetForTests();

    static bool reducedMotion() { return s_reducedMotion; }
    static void SetReducedMotion(bool on);
    // 1.0, 1.25 or 1.5.
    static float textScale() { return static_cast<float>(s_textPercent) / 100.0f; }
    static int textScalePercent() { return s_textPercent; }
    // Anything but an offered size becomes the nearest offered one.
    static void SetTextScalePercent(int percent);
    static bool colourMarks() { return s_colourMarks; }
    static void SetColourMarks(bool on);
    static bool highContrast() { return s_highContrast; }
    static void SetHighContrast(bool on);

    // Bumped on every change, so views can refresh what they drew.
    static unsigned version() { return s_version; }

    // A duration under reduced motion: fades keep a short trace, everything else is instant.
    static float MotionTime(float seconds) { return s_reducedMotion ? 0.0f : seconds; }
    static float FadeTime(float seconds) {
        return s_reducedMotion ? (seconds < kShortFade ? seconds : kShortFade) : seconds;
    }
    static constexpr float kShortFade = 0.08f;

  private:
    static int NearestScale(int percent);

    static inline bool s_reducedMotion = false;
    static inline int s_textPercent = 100;
    static inline bool s_colourMarks = false;
    static inline bool s_highContrast = false;
    static inline unsigned s_version = 0;
};
