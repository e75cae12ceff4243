/*
 * Turns stored text properties into a measured, drawable world quad. Setters only store values;
 * the layout getters, PrepareDraw and CollectDraw go through Refresh, which hands the current
 * properties to the shared m_texture. Sizes come from a layout at a fixed pixel size scaled by
 * emSize, while the texture gets its own pixel size from the screen scale.
 */
#include "engine/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/AccessibilityOptions.h"
#include "engine/DrawList.h"
#include "engine/RenderDevice.h"

namespace {
// World units are 100 canvas units.
constexpr float kCanvasPerWorld = 100.0f;
}  // namespace

TextMesh::TextMesh(std::string name) : Node(std::move(name)) {}

void TextMesh::SetText(std::string_view t) {
    if (t != m_text) m_text.assign(t);
}
void TextMesh::SetFont(std::string_view f) {
    if (f != m_font) m_font.assign(f);
}
void TextMesh::SetCharacterSize(float s) {
    m_characterSize = std::max(0.0f, s);
}
void TextMesh::SetFontSize(int s) {
    // Zero or a negative size ends up as 0, which makes emSize use kDefaultFontSize.
    m_fontSize = std::max(0, s);
}
void TextMesh::SetFontStyle(FontStyle s) {
    m_fontStyle = s;
}
void TextMesh::SetLineSpacing(float s) {
    m_lineSpacing = s;
}
void TextMesh::SetAlignment(TextAlignment a) {
    m_alignment = a;
}

float TextMesh::emSize() const {
    // The player's text size applies to every world text; texts fitted to a width shrink back
    // into it.
    return m_characterSize * float(m_fontSize > 0 ? m_fontSize : kDefaultFontSize) / 10.0f *
           AccessibilityOptions::textScale();
}

int TextMesh::PixelSize() const {
    float px = emSize() * kCanvasPerWorld * RenderDevice::pixelsPerCanvasUnit();
    // The clamp limits only the texture's resolution; the quad's size comes from emSize. An em of
    // 1.6 world units at 1 pixel per canvas unit gives 160.
    return std::clamp(int(std::lround(px)), 1, 512);
}

void TextMesh::Refresh() const {
    TextLayoutParams p;
    p.font = m_font;
    p.bold = m_fontStyle == FontStyle::Bold;
    p.pixelSize = kMeasurePixels;
    p.alignment = IsPlacedMirrored() ? MirrorAlignment(m_alignment) : m_alignment;
    p.lineSpacing = m_lineSpacing;
    m_texture.SetLayout(m_text, p);
    m_texture.SetDrawPixelSize(PixelSize());
}

const ShapedText& TextMesh::layout() const {
    Refresh();
    return m_texture.layout();
}

const ShapedText& TextMesh::drawLayout() const {
    Refresh();
    return m_texture.drawLayout();
}

void TextMesh::PrepareDraw() const {
    Refresh();
    (void)m_texture.texture();
}

float TextMesh::GetWidth() const {
    // Layout pixels become ems, then world units: 128 pixels at an em of 1.6 give 128 / 64 * 1.6 =
    // 3.2.
    return layout().width * emSize() / float(kMeasurePixels);
}

float TextMesh::GetHeight() const {
    return layout().height * emSize() / float(kMeasurePixels);
}

Rect TextMesh::GetLocalBounds() const {
    float w = GetWidth(), h = GetHeight();
    float left = -TextAnchorX(IsPlacedMirrored() ? MirrorAnchor(anchor) : anchor) * w;
    float top = TextAnchorY(anchor) * h;
    // Y grows upward, so the rect starts at its bottom edge: height 2 with anchor fraction 0.5
    // spans -1 to 1.
    return {left, top - h, w, h};
}

void TextMesh::CollectDraw(DrawList& list) const {
    if (m_text.empty() || color.a <= 0 || m_characterSize <= 0) return;
    Refresh();
    SDL_Texture* tex = m_texture.texture();
    if (!tex) return;
    Rect b = GetLocalBounds();
    DrawItem item;
    item.texture = tex;
    item.transform = WorldMatrix();
    m_texture.PlaceQuad(item, b);
    item.color = color;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.space = DrawSpace::World;
    list.Add(item);
}
