#pragma once
// A UI text that, with auto size, fits its font size to the box on every text change: it grows
// back towards the original size while the box is wider than the text, then shrinks until the
// text fits (never below 1).
#include "engine/UIText.h"

class TextBitmapfont : public UIText {
  public:
    explicit TextBitmapfont(std::string name = "TextBitmapfont") : UIText(std::move(name)) {}

    void SetText(std::string_view t) override;
    // Width of the unwrapped text at the current font size, canvas units rounded to whole.
    int GetTextWidth() const;

    // Layout values. m_originFontSize <= 0 takes the font size at the first text change.
    bool m_isAutoSize = false;
    int m_originFontSize = 0;
};
