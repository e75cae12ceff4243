/*
 * With auto size on, refits the font by single steps, measuring anew after each.
 */
#include "util/TextBitmapfont.h"

#include <cmath>

void TextBitmapfont::SetText(std::string_view t) {
    UIText::SetText(t);
    if (!m_isAutoSize) return;
    if (m_originFontSize <= 0) m_originFontSize = fontSize();
    const float box = rect().width;
    // The last step may overshoot the box; the shrink loop then undoes it.
    while (box > static_cast<float>(GetTextWidth()) && fontSize() < m_originFontSize)
        SetFontSize(fontSize() + 1);
    while (box < static_cast<float>(GetTextWidth()) && fontSize() > 1) SetFontSize(fontSize() - 1);
}

int TextBitmapfont::GetTextWidth() const {
    return static_cast<int>(std::lround(preferredWidth()));
}
