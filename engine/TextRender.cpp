#include "engine/TextRender.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Debug.h"

namespace {
// Renderers commonly refuse textures larger than this.
constexpr int kMaxSide = 8192;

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

int TextRender::Margin(int pixelSize) {
    return std::max(2, (pixelSize + 3) / 4);
}

SDL_Surface* TextRender::Render(const ShapedText& t) {
    const int m = Margin(t.pixelSize);
    if (t.width <= 0 || t.height <= 0) return nullptr;
    if (t.width > kMaxSide || t.height > kMaxSide) {
        Debug::LogError(fmt::format("Text too large to draw : {} x {}", t.width, t.height));
        return nullptr;
    }
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, t.width + 2 * m, t.height + 2 * m, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    // Transparent white (see AddCoverage), written as plain rows the compiler can widen: SDL's
    // own fill is a narrow loop in the browser build, and a changing number redraws its text
    // every frame.
    const uint32_t clear = SDL_MapRGBA(dst->format, 255, 255, 255, 0);
    for (int y = 0; y < dst->h; ++y)
        std::fill_n((uint32_t*)((uint8_t*)dst->pixels + y * dst->pitch), dst->w, clear);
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
            AddCoverage(glyphs, dst, m + r.x, m + line.y + line.baseline - TTF_FontAscent(f));
            SDL_FreeSurface(glyphs);
        }
    }
    return dst;
}
