#pragma once
// Sprites by name: "<resources>/Sprites/<name>.svg" (rasterised at the screen's scale) or
// ".png", loaded on first use and cached for the life of the render device. The pointers
// stay valid until Clear. A missing sprite is logged once and answers an empty sprite whose
// texture is null, which draws nothing.
//
// Units: one SVG user unit is one canvas unit, so a 78 x 78 SVG is 0.78 x 0.78 world units
// and 78 x 78 UI units; a PNG texel is one canvas unit. Optional 9-slice borders come from
// the root element's attribute data-border="left bottom right top" (SVG units).
#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/DrawList.h"

class SpriteLibrary {
  public:
    static const Sprite* Get(std::string_view name);
    // True when the sprite is loaded or its file exists.
    static bool Exists(std::string_view name);
    // Registers a sprite made in code (takes ownership of the texture).
    static const Sprite* Add(std::string_view name, SDL_Texture* texture, float pixelsPerUnit);
    // Sets the 9-slice borders of a sprite in canvas (SVG) units, e.g. for art without the
    // data-border attribute. Loads the sprite if needed.
    static void SetBorder(std::string_view name, float left, float bottom, float right, float top);
    // A white square (1 x 1 world units at 100 texels per unit) for tinted solid shapes.
    static const Sprite* White();
    // Destroys every texture (before the renderer goes away); held pointers become invalid.
    static void Clear();
    static size_t loadedCount();
    // Frees every texture but keeps the entries (and so every held pointer).
    static void ReleaseTextures();
    // Loads every file sprite again on the current device and scale, at the same addresses.
    static void ReloadAll();
};
