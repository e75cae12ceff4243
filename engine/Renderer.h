#pragma once
// Turns the scene into pixels. Collect walks the active nodes into a draw list: items under a
// canvas become UI items whose transform already maps to viewport pixels (y down) with the
// canvas's ordering and any scroll-area clip; world items keep world units. Draw maps world
// items through the camera and sends runs of items that share texture, blend and clip to
// SDL_RenderGeometry in one call, so any affine transform, tint and alpha works.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/DrawList.h"

class Node;

class Renderer {
  public:
    struct Stats {
        int batches = 0;
        int quads = 0;
    };

    Renderer();

    // Lays out the UI rectangles of the active subtree of root and appends its draw items.
    static void Collect(Node& root, DrawList& list);
    // Which items a Draw call takes: all, only those that fill the window (into the whole
    // output, whose size is given), or all but those.
    enum class Pass : uint8_t { All, Window, Frame };
    // Draws a sorted list into the renderer's current viewport.
    void Draw(SDL_Renderer* renderer, const DrawList& list, const Affine& worldToPixels,
              Pass pass = Pass::All, int outputWidth = 0, int outputHeight = 0);
    // Whether the list holds an item that fills the window.
    static bool HasWindowItems(const DrawList& list);
    // Limits the next Draw calls to a rectangle of the current viewport (null: no limit), on
    // top of each item's own clip: a frame that redraws only what changed.
    void SetOuterClip(const SDL_Rect* clip);
    // The pixels of the output (viewport offset added) an item covers, clip included; empty
    // (w = 0) when it draws nothing. world items are mapped by worldToPixels.
    static SDL_Rect ItemBounds(const DrawItem& item, const Affine& worldToPixels,
                               const SDL_Rect& viewport);
    const Stats& stats() const { return m_stats; }

  private:
    static constexpr int kWindowGrid = 8;
    void Flush(SDL_Renderer* renderer);

    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    SDL_Texture* m_batchTexture = nullptr;
    bool m_batchAdditive = false;
    SDL_Rect m_batchClip{0, 0, 0, 0};
    bool m_batchClipped = false;
    SDL_Rect m_outerClip{0, 0, 0, 0};
    bool m_hasOuterClip = false;
    Stats m_stats;
};
