#pragma once
// The one SDL renderer of the running app and the scale at which content is rasterised.
// Set by App at start-up (windowed or headless); textures are made through it.
#include <SDL.h>

#include <cstdint>

#include "engine/Event.h"

class RenderDevice {
  public:
    static SDL_Renderer* Get() { return s_renderer; }
    static void Set(SDL_Renderer* r, float pixelsPerCanvasUnit) {
        s_renderer = r;
        s_pixelsPerCanvasUnit = pixelsPerCanvasUnit > 0 ? pixelsPerCanvasUnit : 1.0f;
    }
    // Output pixels per UI canvas unit (the canvas is 720 units wide); world units are 100
    // canvas units. Sprites and glyphs are rasterised at this scale so they stay crisp.
    static float pixelsPerCanvasUnit() { return s_pixelsPerCanvasUnit; }

    // Bumped whenever a texture is made or its pixels change: a freed texture's address may
    // come back for a new one, so equal draw items over a changed version may still differ.
    static void NoteTextureChanged() { ++s_textureVersion; }
    static uint64_t textureVersion() { return s_textureVersion; }

    // Raised by App just before the renderer is destroyed (and before Set(nullptr, ...)):
    // caches free their textures here.
    static Event<>& beforeDestroy() {
        static Event<> e;
        return e;
    }

  private:
    static inline SDL_Renderer* s_renderer = nullptr;
    static inline float s_pixelsPerCanvasUnit = 1.0f;
    static inline uint64_t s_textureVersion = 0;
};
