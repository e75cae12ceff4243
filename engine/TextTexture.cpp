#include "engine/TextTexture.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/DrawList.h"
#include "engine/FontLibrary.h"
#include "engine/RenderDevice.h"
#include "engine/TextRender.h"

namespace {
// Head of a doubly linked list threaded through m_prev and m_next, newest instance first.
TextTexture* g_head = nullptr;
uint64_t g_renders = 0;

}  // namespace

TextTexture::TextTexture() {
    // Textures die with their renderer: free ours while it still exists.
    static const bool subscribed = [] {
        // The static initialiser runs once, at the first construction, so a single handler serves
        // all instances.
        RenderDevice::beforeDestroy().Add([] { ReleaseAllTextures(); });
        return true;
    }();
    (void)subscribed;
    m_next = g_head;
    if (g_head) g_head->m_prev = this;
    g_head = this;
}

TextTexture::~TextTexture() {
    Release();
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    if (g_head == this) g_head = m_next;
}

void TextTexture::Release() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_dirty = true;
}

bool TextTexture::SetLayout(std::string_view text, const TextLayoutParams& params) {
    // A face that arrived late (fetched while the game runs) changes how the text shapes.
    if (m_hasLayout && m_faceEpoch == FontLibrary::faceEpoch() && text == m_layout.text &&
        params.font == m_font && params.bold == m_params.bold &&
        params.pixelSize == m_params.pixelSize && params.maxWidth == m_params.maxWidth &&
        params.alignment == m_params.alignment && params.lineSpacing == m_params.lineSpacing)
        return false;
    m_font.assign(params.font);
    m_params = params;
    m_params.font = m_font;
    TextShaper::Shape(text, m_params, m_layout);
    m_faceEpoch = FontLibrary::faceEpoch();
    m_hasLayout = true;
    m_dirty = true;
    m_drawValid = false;
    return true;
}

void TextTexture::SetDrawPixelSize(int pixelSize) {
    if (pixelSize == m_drawPixelSize) return;
    m_drawPixelSize = pixelSize;
    m_drawValid = false;
    m_dirty = true;
}

const ShapedText& TextTexture::drawLayout() const {
    // Without a draw size of its own the text is drawn from m_layout directly; otherwise m_draw is
    // filled once and kept until the layout or the size changes.
    if (m_drawPixelSize <= 0 || m_drawPixelSize == m_layout.pixelSize) return m_layout;
    if (!m_drawValid) {
        TextShaper::Rescale(m_layout, m_drawPixelSize, m_draw);
        m_drawValid = true;
    }
    return m_draw;
}

int TextTexture::margin() const {
    return TextRender::Margin(drawLayout().pixelSize);
}

SDL_Surface* TextTexture::RenderSurface() const {
    return TextRender::Render(drawLayout());
}

SDL_Texture* TextTexture::texture() {
    SDL_Renderer* renderer = RenderDevice::Get();
    if (!renderer) return nullptr;
    if (renderer != m_renderer) {
        // A texture of another renderer is that renderer's to free; only forget it here.
        m_texture = nullptr;
        m_renderer = renderer;
        m_dirty = true;
    }
    if (!m_dirty) return m_texture;
    m_dirty = false;
    SDL_Surface* s = RenderSurface();
    if (!s) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        return nullptr;
    }
    // A text that keeps its size (a number counting up) is written into the texture it has:
    // making a texture costs a fresh buffer on the software renderer and a new GL texture in
    // the browser, every frame the number changes.
    if (m_texture && Refill(s)) {
        SDL_FreeSurface(s);
        RenderDevice::NoteTextureChanged();
        ++g_renders;
        return m_texture;
    }
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    RenderDevice::NoteTextureChanged();
    if (!m_texture) {
        Debug::LogError(fmt::format("Text texture failed : {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
    ++g_renders;
    return m_texture;
}

bool TextTexture::Refill(SDL_Surface* s) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(m_texture, &format, nullptr, &w, &h) != 0) return false;
    if (w != s->w || h != s->h || format != s->format->format) return false;
    return SDL_UpdateTexture(m_texture, nullptr, s->pixels, s->pitch) == 0;
}

void TextTexture::ReleaseAllTextures() {
    // Release leaves the list links alone, so the walk can go on from t afterwards.
    for (TextTexture* t = g_head; t; t = t->m_next) t->Release();
}

uint64_t TextTexture::renderCount() {
    return g_renders;
}

void TextTexture::PlaceQuad(DrawItem& item, const Rect& b) const {
    item.src = {0, 0, textureWidth(), textureHeight()};
    // The texture's margin, in the quad's units.
    const float mx = width() > 0 ? b.width * margin() / width() : 0;
    const float my = height() > 0 ? b.height * margin() / height() : 0;
    item.marginX = mx;
    item.marginY = my;
    item.x0 = b.x - mx;
    item.y0 = b.y - my;
    item.x1 = b.x + b.width + mx;
    item.y1 = b.y + b.height + my;
}
