#include "engine/TextTexture.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/FontLibrary.h"
#include "engine/RenderDevice.h"

namespace {
// Renderers commonly refuse textures larger than this.
constexpr int kMaxSide = 8192;
TextTexture* g_head = nullptr;
uint64_t g_renders = 0;

// Adds a run's coverage into the text surface. Only alpha is composed, the colour stays
// pure white (SDL's blender rounds white down at the edges, which would darken tints).
void AddCoverage(SDL_Surface* glyphs, SDL_Surface* dst, int atX, int atY) {
    if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!conv) return;
        AddCoverage(conv, dst, atX, atY);
        SDL_FreeSurface(conv);
        return;
    }
    int x0 = std::max(0, atX), y0 = std::max(0, atY);
    int x1 = std::min(dst->w, atX + glyphs->w), y1 = std::min(dst->h, atY + glyphs->h);
    SDL_LockSurface(glyphs);
    SDL_LockSurface(dst);
    for (int y = y0; y < y1; ++y) {
        auto* src = (const uint32_t*)((const uint8_t*)glyphs->pixels + (y - atY) * glyphs->pitch);
        auto* out = (uint32_t*)((uint8_t*)dst->pixels + y * dst->pitch);
        for (int x = x0; x < x1; ++x) {
            uint32_t a = src[x - atX] >> 24;
            if (!a) continue;
            uint32_t d = out[x] >> 24;
            uint32_t na = a + (d * (255 - a) + 127) / 255;
            out[x] = (na << 24) | 0xFFFFFFu;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(glyphs);
}
}  // namespace

TextTexture::TextTexture() {
    // Textures die with their renderer: free ours while it still exists.
    static const bool subscribed = [] {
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
    if (m_drawPixelSize <= 0 || m_drawPixelSize == m_layout.pixelSize) return m_layout;
    if (!m_drawValid) {
        TextShaper::Rescale(m_layout, m_drawPixelSize, m_draw);
        m_drawValid = true;
    }
    return m_draw;
}

SDL_Surface* TextTexture::RenderSurface() const {
    const ShapedText& t = drawLayout();
    if (t.width <= 0 || t.height <= 0) return nullptr;
    if (t.width > kMaxSide || t.height > kMaxSide) {
        Debug::LogError(fmt::format("Text too large to draw : {} x {}", t.width, t.height));
        return nullptr;
    }
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    SDL_FillRect(dst, nullptr, SDL_MapRGBA(dst->format, 255, 255, 255, 0));
    std::string buf;
    const SDL_Color white{255, 255, 255, 255};
    for (const ShapedLine& line : t.lines) {
        for (uint32_t i = line.firstRun; i < line.firstRun + line.runCount; ++i) {
            const ShapedRun& r = t.runs[i];
            if (r.width <= 0) continue;
            TTF_Font* f = FontLibrary::Get(r.face, t.bold, t.pixelSize, r.script, r.rtl, r.system);
            if (!f) continue;
            buf.assign(t.text, r.begin, r.end - r.begin);
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, buf.c_str(), white);
            if (!glyphs) continue;  // all blanks
            AddCoverage(glyphs, dst, r.x, line.y + line.baseline - TTF_FontAscent(f));
            SDL_FreeSurface(glyphs);
        }
    }
    return dst;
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
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_dirty = false;
    SDL_Surface* s = RenderSurface();
    if (!s) return nullptr;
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

void TextTexture::ReleaseAllTextures() {
    for (TextTexture* t = g_head; t; t = t->m_next) t->Release();
}

uint64_t TextTexture::renderCount() {
    return g_renders;
}
