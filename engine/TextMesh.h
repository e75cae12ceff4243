#pragma once
// Text in the world: one quad of shaped text at the node, sized by characterSize x fontSize
// (a line's em is characterSize * fontSize / 10 world units), placed by its anchor, lines
// lined up by alignment, tinted by color. The texture is re-rendered only when the string,
// font, size or style change.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/TextShaper.h"
#include "engine/TextTexture.h"

class TextMesh : public Node {
  public:
    // Em size used when fontSize is 0.
    static constexpr int kDefaultFontSize = 16;
    // Texts are laid out and measured at this em size in pixels and scaled, so measuring
    // does not depend on the screen and size sweeps open no fonts.
    static constexpr int kMeasurePixels = 64;

    explicit TextMesh(std::string name = "TextMesh");

    const std::string& text() const { return m_text; }
    void SetText(std::string_view t);
    // Content font name ("GodoB", "Pridi-Regular"); unknown names draw with the default.
    const std::string& font() const { return m_font; }
    void SetFont(std::string_view f);
    float characterSize() const { return m_characterSize; }
    void SetCharacterSize(float s);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s);
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s);
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment a);

    Color color = Color::white();
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;

    // Rendered size in world units (local, before the node's scale).
    float GetWidth() const;
    float GetHeight() const;
    // The drawn quad in local units.
    Rect GetLocalBounds() const;
    // The em size in world units.
    float emSize() const;

    void CollectDraw(DrawList& list) const override;

    // The measuring layout (at kMeasurePixels) and the one the texture is drawn from.
    const ShapedText& layout() const;
    const ShapedText& drawLayout() const;
    // The font size in pixels the texture is drawn at.
    int PixelSize() const;
    // Lays the text out and draws its texture now, so the font at its size is open and holds
    // its glyphs before a frame needs them.
    void PrepareDraw() const;

  private:
    void Refresh() const;

    std::string m_text;
    std::string m_font = "GodoB";
    float m_characterSize = 1.0f;
    int m_fontSize = 0;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_lineSpacing = 1.0f;
    TextAlignment m_alignment = TextAlignment::Left;
    // Drawing state follows the properties lazily; const readers may refresh it.
    mutable TextTexture m_texture;
};
