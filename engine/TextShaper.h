#pragma once
// Lays out UTF-8 text for SDL_ttf: splits it into runs of one script, one font face and one
// direction, orders the runs by the bidirectional algorithm (BidiResolver: Arabic right to
// left, numbers and Latin names inside it left to right), breaks lines at '\n' and, given a
// width, where LineBreaker allows (spaces, between CJK characters, between Thai words), and
// measures every run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FontLibrary.h"

// Where a text block sits relative to its node's origin.
enum class TextAnchor : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// How lines of different widths line up inside the block.
enum class TextAlignment : int32_t { Left, Center, Right };
enum class FontStyle : int32_t { Normal, Bold };

// Fractions of the block's width and height (from the left and from the top).
float TextAnchorX(TextAnchor a);
// The anchor and alignment of the mirror image (left and right swapped).
TextAnchor MirrorAnchor(TextAnchor a);
TextAlignment MirrorAlignment(TextAlignment a);
float TextAnchorY(TextAnchor a);
TextAlignment TextAnchorAlignment(TextAnchor a);

struct TextLayoutParams {
    std::string_view font;  // content font name
    bool bold = false;      // forces the bold weight on top of the name's own
    int pixelSize = 16;     // em size in pixels
    int maxWidth = 0;       // pixels; <= 0: no wrapping
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;
};

struct ShapedRun {
    uint32_t begin = 0, end = 0;  // byte range in ShapedText::text
    FontLibrary::Face face = FontLibrary::Face::Latin;
    bool system = false;  // the face's full system font (a glyph outside the bundled cut)
    bool rtl = false;
    const char* script = "Latn";  // ISO 15924 tag handed to HarfBuzz
    int x = 0;                    // left edge in the block, pixels
    int width = 0;
};

struct ShapedLine {
    uint32_t firstRun = 0, runCount = 0;  // into ShapedText::runs, in visual order
    int y = 0;                            // top of the line in the block, pixels
    int baseline = 0;                     // from the line's top
    int width = 0;
    int height = 0;
};

struct ShapedText {
    std::string text;  // the source, as laid out
    bool bold = false;
    int pixelSize = 0;
    bool rtl = false;  // first paragraph's direction
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;
    std::vector<ShapedRun> runs;
    std::vector<ShapedLine> lines;
    int width = 0;              // widest line
    int height = 0;             // all lines
    bool fontsMissing = false;  // some run had no face file to draw with
    // Wrapped lines left holding a single word of a paragraph of several: the best
    // breaking at this width could not avoid them (a smaller size may).
    int loneWordLines = 0;
    void Clear();
};

class TextShaper {
  public:
    static void Shape(std::string_view utf8, const TextLayoutParams& params, ShapedText& out);
    // Width and height in pixels of the unwrapped text.
    static void Measure(std::string_view utf8, const TextLayoutParams& params, int& width,
                        int& height);
    // The same lines and runs at another size: runs measured again, lines re-stacked.
    // Widths scale linearly with the size (within a pixel or so), so texts are laid out
    // and measured at one reference size and only drawn at the screen's.
    static void Rescale(const ShapedText& from, int pixelSize, ShapedText& out);
};
