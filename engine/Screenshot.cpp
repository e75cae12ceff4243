#include "engine/Screenshot.h"

#include <SDL_image.h>

#include "engine/Debug.h"

SDL_Surface* Screenshot::Capture(SDL_Renderer* r) {
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
        Debug::LogError("Screenshot: no renderer output");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // The whole output, whatever viewport the frame left set.
    SDL_Rect vp;
    SDL_RenderGetViewport(r, &vp);
    SDL_RenderSetViewport(r, nullptr);
    // Rows are written s->pitch bytes apart, which is the surface's own row stride.
    int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    // Restored before rc is checked, so a failed read doesn't leave the viewport changed.
    SDL_RenderSetViewport(r, &vp);
    if (rc != 0) {
        Debug::LogError(fmt::format("Screenshot: read failed: {}", SDL_GetError()));
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Screenshot::SavePNG(SDL_Renderer* r, const std::string& path) {
    SDL_Surface* s = Capture(r);
    if (!s) return false;
    // Closed here, not by the encoder: the last buffered bytes reach the file only at close,
    // and a full disk or a device that takes nothing says so only then.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    bool ok = rw && IMG_SavePNG_RW(s, rw, 0) == 0;
    if (rw && SDL_RWclose(rw) != 0) ok = false;
    if (!ok) Debug::LogError(fmt::format("Screenshot: cannot write {}: {}", path, SDL_GetError()));
    SDL_FreeSurface(s);
    return ok;
}

bool Screenshot::ReadPixel(SDL_Renderer* r, int x, int y, SDL_Color& out) {
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) return false;
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    SDL_Rect vp;
    SDL_RenderGetViewport(r, &vp);
    SDL_RenderSetViewport(r, nullptr);
    Uint8 px[4] = {0, 0, 0, 0};
    SDL_Rect one{x, y, 1, 1};
    int rc = SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    SDL_RenderSetViewport(r, &vp);
    if (rc != 0) return false;
    // RGBA32 is red, green, blue, alpha in byte order on every platform, so the bytes map straight
    // across. On failure out keeps its old value.
    out = {px[0], px[1], px[2], px[3]};
    return true;
}
