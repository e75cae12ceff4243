#pragma once
// A laid-out text and its texture: white glyphs on transparent, so the draw colour tints it.
// Layout and rendering happen only when the string, font, size, style, width or alignment
// change; asking again with the same values costs a comparison.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/TextShaper.h"

struct DrawItem;

class TextTexture {
  public:
    TextTexture();
    ~TextTexture();
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;

    // Lays the text out again when anything differs from the last call; true when it did.
    // params.pixelSize is the size it is laid out and measured at.
    bool SetLayout(std::string_view text, const TextLayoutParams& params);
    // The size the glyphs are rasterised at (0: the layout's own). The lines stay those of
    // the layout; only the runs are measured again.
    void SetDrawPixelSize(int pixelSize);
    const ShapedText& layout() const { return m_layout; }
    const ShapedText& drawLayout() const;
    // The texture's size in pixels.
    int width() const { return drawLayout().width; }
    int height() const { return drawLayout().height; }
    // Ink reaches past the advance widths and the line boxes (a last letter's overhang,
    // accents stacked on capitals, an Arabic word's first stroke): the texture keeps this
    // many pixels of margin on every side, so a fitted text never loses part of a letter.
    int margin() const;
    int textureWidth() const { return width() + 2 * margin(); }
    int textureHeight() const { return height() + 2 * margin(); }
    // The whole texture over the text's rectangle b (its own units), grown by the margin.
    void PlaceQuad(DrawItem& item, const Rect& b) const;

    // The texture of the current layout, rendered on first use after a change. Null when
    // there is no renderer, nothing to draw, or the fonts are missing.
    SDL_Texture* texture();

    // Renders the draw layout into a new ARGB8888 surface (the caller frees it).
    SDL_Surface* RenderSurface() const;

    // Frees every live text texture (they are rendered again on next use). Runs on
    // RenderDevice::beforeDestroy; call it by hand before destroying any other renderer
    // they were made on.
    static void ReleaseAllTextures();
    // Texture renders so far (cache tests and benchmarks).
    static uint64_t renderCount();

  private:
    // Writes the rendered text into the texture it has, when the size and format match.
    bool Refill(SDL_Surface* s);
    void Release();

    ShapedText m_layout;
    mutable ShapedText m_draw;
    mutable bool m_drawValid = false;
    int m_drawPixelSize = 0;
    std::string m_font;
    TextLayoutParams m_params;
    bool m_hasLayout = false;
    uint64_t m_faceEpoch = 0;
    bool m_dirty = true;
    SDL_Texture* m_texture = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    TextTexture* m_prev = nullptr;
    TextTexture* m_next = nullptr;
};
