#pragma once
// Reads back what the renderer drew (the whole output, margins included).
#include <SDL.h>

#include <string>

class Screenshot {
  public:
    // An RGBA32 copy of the output; the caller frees it. Null (logged) on failure.
    static SDL_Surface* Capture(SDL_Renderer* renderer);
    static bool SavePNG(SDL_Renderer* renderer, const std::string& path);
    // One output pixel (top-left origin); false outside the output.
    static bool ReadPixel(SDL_Renderer* renderer, int x, int y, SDL_Color& out);
};
