#pragma once
// Draws a laid-out text into a surface: white glyphs on transparent (the draw colour tints
// them), inside a margin that holds the ink reaching past the advance widths and line boxes.
#include <SDL.h>

#include "engine/TextShaper.h"

class TextRender {
  public:
    // Pixels of margin on every side of a text drawn at pixelSize.
    static int Margin(int pixelSize);
    // A new ARGB8888 surface of the layout's size plus the margin (the caller frees it);
    // nullptr for an empty or oversized layout.
    static SDL_Surface* Render(const ShapedText& layout);
};
