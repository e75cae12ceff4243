/*
 * Turns a string and its rectangle into a quad of rendered text. Layout, bounds and drawing go
 * through Refresh, which picks the font size, cuts the string if an ellipsis is wanted, and hands
 * the result to m_texture. Shaping happens at one fixed em size and is converted to canvas units;
 * only the glyph raster size follows the screen. Setters just store values, and the const methods
 * compare them with cached keys, so a change takes effect at the next query.
 */
#include "engine/UIText.h"

#include <algorithm>
#include <cmath>

#include "engine/AccessibilityOptions.h"
#include "engine/DrawList.h"
#include "engine/FontLibrary.h"
#include "engine/GraphemeBreak.h"
#include "engine/RenderDevice.h"

namespace {
// Laid out and measured at one em size and scaled: measuring never depends on the screen,
// and size searches (best fit, self-fitting texts) open no fonts.
constexpr int kMeasurePixels = 64;
// How far best fit may shrink a text below its best size to keep every word in company.
constexpr float kLoneWordShrink = 0.85f;

int PixelsFor(int fontSize) {
    float px = float(fontSize) * RenderDevice::pixelsPerCanvasUnit();
    return std::clamp(int(std::lround(px)), 1, 512);
}
// Canvas units per measuring pixel at this font size.
float CanvasPerPixel(int fontSize) {
    // At font size 32 a measuring pixel is 32 / 64 = 0.5 units, so a line measured at 300 pixels
    // takes 150.
    return float(fontSize) / float(kMeasurePixels);
}
}  // namespace

UIText::UIText(std::string name) : UIGraphic(std::move(name)) {}

void UIText::SetText(std::string_view t) {
    if (t != m_text) m_text.assign(t);
}
void UIText::SetFont(std::string_view f) {
    if (f != m_font) m_font.assign(f);
}
void UIText::SetFontSize(int s) {
    m_fontSize = std::max(0, s);
}
void UIText::SetFontStyle(FontStyle s) {
    m_fontStyle = s;
}
void UIText::SetLineSpacing(float s) {
    m_lineSpacing = s;
}

TextLayoutParams UIText::Params(int size, bool wrapped) const {
    TextLayoutParams p;
    p.font = m_font;
    p.bold = m_fontStyle == FontStyle::Bold;
    p.pixelSize = kMeasurePixels;
    if (wrapped && size > 0) {
        // The size enters only here, as a wrap width in measuring pixels: a 200-unit rectangle at
        // size 32 wraps at 400, at size 64 at 200.
        float w = rect().width / CanvasPerPixel(size);
        // At least 1, because 0 would mean no wrapping and a collapsed rectangle would lay out as
        // one long line.
        p.maxWidth = std::max(1, int(std::floor(w)));
    }
    p.alignment = TextAnchorAlignment(DrawnAlignment());
    p.lineSpacing = m_lineSpacing;
    return p;
}

TextAnchor UIText::DrawnAlignment() const {
    return IsPlacedMirrored() ? MirrorAnchor(alignment) : alignment;
}

bool UIText::FitKeyMatches(const Rect& r, int minSize, int maxSize) const {
    const FitKey& k = m_fitKey;
    // A negative m_fitSize never matches. The epoch is compared because a face that arrives late
    // changes the measured widths.
    return m_fitSize >= 0 && m_fitEpoch == FontLibrary::faceEpoch() && k.text == m_text &&
           k.font == m_font && k.bold == (m_fontStyle == FontStyle::Bold) && k.wrap == wrap &&
           k.width == r.width && k.height == r.height && k.lineSpacing == m_lineSpacing &&
           k.minSize == minSize && k.maxSize == maxSize;
}

// Halves the range to find the largest size whose layout fits the rectangle, taking it that sizes
// below a fitting one fit too. With 10 to 20 and 16 the largest that fits, it tries 15, 18, 16,
// 17. The minimum is returned even when it does not fit.
int UIText::BestFitSize(int minSizeWanted, int maxSizeWanted) const {
    Rect r = rect();
    if (FitKeyMatches(r, minSizeWanted, maxSizeWanted)) return m_fitSize;
    static ShapedText probe;
    // Each call leaves its layout in probe, and the lone-word checks read it right after.
    auto fits = [&](int size) {
        TextShaper::Shape(m_text, Params(size, wrap), probe);
        float k = CanvasPerPixel(size);
        return probe.width * k <= r.width + 0.01f && probe.height * k <= r.height + 0.01f;
    };
    const int minSize = std::max(1, minSizeWanted);
    int lo = minSize, hi = std::max(lo, maxSizeWanted);
    int best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // A word left alone on a line reads worse than a slightly smaller text without one.
    if (wrap && fits(best) && probe.loneWordLines > 0) {
        // A best size of 30 gives ceil(25.5) = 26, so 29 down to 26 are tried; if each leaves a
        // lone word, 30 stays.
        const int floor = std::max(minSize, int(std::ceil(float(best) * kLoneWordShrink)));
        for (int size = best - 1; size >= floor; --size) {
            if (fits(size) && probe.loneWordLines == 0) {
                best = size;
                break;
            }
        }
    }
    // Stores the sizes as asked for, not as clamped, since the next call is compared by its raw
    // arguments.
    m_fitKey = FitKey{m_text,        m_font,        m_fontStyle == FontStyle::Bold,
                      wrap,          r.width,       r.height,
                      m_lineSpacing, minSizeWanted, maxSizeWanted};
    m_fitSize = best;
    m_fitEpoch = FontLibrary::faceEpoch();
    return best;
}

int UIText::appliedFontSize() const {
    const float k = AccessibilityOptions::textScale();
    auto scaled = [k](int size) {
        return static_cast<int>(std::lround(static_cast<float>(size) * k));
    };
    // Only the upper limit scales; the minimum stays as set.
    if (resizeTextForBestFit) return BestFitSize(resizeTextMinSize, scaled(resizeTextMaxSize));
    if (k <= 1.0f || m_fontSize <= 0) return m_fontSize;
    // Larger text grows only as far as its rectangle still holds it.
    return BestFitSize(m_fontSize, scaled(m_fontSize));
}

const std::string& UIText::CutText(int size) const {
    const Rect r = rect();
    const bool bold = m_fontStyle == FontStyle::Bold;
    CutKey& k = m_cutKey;
    if (k.width == r.width && k.size == size && k.bold == bold &&
        k.epoch == FontLibrary::faceEpoch() && k.text == m_text && k.font == m_font)
        return m_cut;
    // The key is stored before the early returns, so an uncut result is cached as well.
    k = CutKey{m_text, m_font, bold, r.width, size, FontLibrary::faceEpoch()};
    m_cut = m_text;
    if (r.width <= 0 || size <= 0 || m_text.empty()) return m_cut;
    const TextLayoutParams p = Params(size, false);
    const float limit = r.width / CanvasPerPixel(size) + 0.01f;
    int w = 0, h = 0;
    TextShaper::Measure(m_text, p, w, h);
    if ((float)w <= limit) return m_cut;
    // The longest run of whole clusters that fits with the ellipsis (widths grow with the
    // run, so halving finds it in a few measurements).
    static std::vector<size_t> bounds;
    static std::string probe;
    GraphemeBreak::Boundaries(m_text, bounds);
    // Cuts at a cluster boundary, so no character is split, and drops spaces before the ellipsis:
    // "Hello world" cut after six clusters becomes "Hello…".
    auto cut = [&](size_t count) {
        probe.assign(m_text, 0, bounds[count]);
        while (!probe.empty() && probe.back() == ' ') probe.pop_back();
        probe += "\xE2\x80\xA6";  // U+2026
    };
    size_t lo = 0, hi = bounds.size() - 2;  // clusters kept; the whole text is too wide
    while (lo < hi) {
        // Rounds up so the range always shrinks: with lo 3 and hi 4, rounding down would test 3
        // again and never end.
        const size_t mid = (lo + hi + 1) / 2;
        cut(mid);
        TextShaper::Measure(probe, p, w, h);
        if ((float)w <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The last probe measured may have been too wide, so the winning cut is built again. With lo
    // at 0 the ellipsis stands alone, even if it does not fit.
    cut(lo);
    m_cut = probe;
    return m_cut;
}

const std::string& UIText::shownText() const {
    return ellipsis && !wrap ? CutText(appliedFontSize()) : m_text;
}

void UIText::Refresh() const {
    int size = appliedFontSize();
    // The cut and the wrap width both depend on the applied size, so it is worked out first.
    // SetLayout returns early when nothing changed.
    m_texture.SetLayout(ellipsis && !wrap ? CutText(size) : m_text, Params(size, wrap));
    m_texture.SetDrawPixelSize(PixelsFor(size));
}

const ShapedText& UIText::layout() const {
    Refresh();
    return m_texture.layout();
}

const ShapedText& UIText::drawLayout() const {
    Refresh();
    return m_texture.drawLayout();
}

float UIText::preferredWidth() const {
    // Independent of the font size at the measuring size: keep it per text.
    bool bold = m_fontStyle == FontStyle::Bold;
    if (m_unwrappedWidth < 0 || m_unwrappedEpoch != FontLibrary::faceEpoch() ||
        m_unwrappedText != m_text || m_unwrappedFont != m_font || m_unwrappedBold != bold) {
        int w = 0, h = 0;
        TextShaper::Measure(m_text, Params(m_fontSize, false), w, h);
        m_unwrappedText = m_text;
        m_unwrappedFont = m_font;
        m_unwrappedBold = bold;
        // Kept in measuring pixels, so a new font size needs only the multiplication below.
        m_unwrappedWidth = w;
        m_unwrappedEpoch = FontLibrary::faceEpoch();
    }
    return m_unwrappedWidth * CanvasPerPixel(m_fontSize);
}

// Wraps to the current rectangle's width, so set the width before asking for the height. Shapes
// the text on each call.
float UIText::preferredHeight() const {
    static ShapedText probe;
    TextShaper::Shape(m_text, Params(m_fontSize, wrap), probe);
    return probe.height * CanvasPerPixel(m_fontSize);
}

Rect UIText::GetTextBounds() const {
    Refresh();
    const ShapedText& l = m_texture.layout();
    float k = CanvasPerPixel(appliedFontSize());
    float w = l.width * k, h = l.height * k;
    Rect r = rect();
    const TextAnchor a = DrawnAlignment();
    // The anchor fraction shares out the spare width: 120 units of text in 200 at 0.5 starts 40
    // in. Text larger than the rectangle makes the spare negative and overhangs it.
    float left = r.x + TextAnchorX(a) * (r.width - w);
    float top = r.y + r.height - TextAnchorY(a) * (r.height - h);
    return {left, top - h, w, h};
}

void UIText::CollectDraw(DrawList& list) const {
    if (m_text.empty() || color.a <= 0 || m_fontSize <= 0) return;
    // Must come before texture(): it runs Refresh, without which the previous layout would be
    // rendered.
    Rect b = GetTextBounds();
    SDL_Texture* tex = m_texture.texture();
    if (!tex) return;
    DrawItem item;
    item.texture = tex;
    item.transform = WorldMatrix();
    m_texture.PlaceQuad(item, b);
    item.color = color;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.space = DrawSpace::UI;
    list.Add(item);
}
