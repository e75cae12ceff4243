#pragma once
// The frame's draw list: every visible sprite, text run, UI image and particle adds one
// quad here during the draw traversal; the renderer sorts it and draws it. Items keep the
// traversal order inside equal sorting keys, so children draw over their parents.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

// A texture region with its world size rule: pixelsPerUnit texels make one world unit.
struct Sprite {
    std::string name;
    SDL_Texture* texture = nullptr;  // null: nothing is drawn (a missing sprite)
    SDL_Rect rect{0, 0, 0, 0};       // texel region in the texture
    float pixelsPerUnit = 100;       // texels per world unit
    Vector2 pivot{0.5f, 0.5f};       // 0..1 from the bottom-left
    // 9-slice borders in texels (left, bottom, right, top); zero when not sliced.
    float border[4] = {0, 0, 0, 0};
    Vector2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
};

enum class DrawSpace : uint8_t { World, UI };

struct DrawItem {
    SDL_Texture* texture = nullptr;  // null with solid = true: a plain coloured quad
    SDL_Rect src{0, 0, 0, 0};
    Affine transform;  // node's world (or canvas) matrix
    // The quad in the node's local units: from (x0, y0) to (x1, y1), y up.
    float x0 = -0.5f, y0 = -0.5f, x1 = 0.5f, y1 = 0.5f;
    // Texts: the quad's transparent margin around the laid-out box (room for ink that
    // overhangs it), in the quad's units on each side.
    float marginX = 0, marginY = 0;
    Color color;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    uint32_t sequence = 0;  // set by Add: traversal order
    DrawSpace space = DrawSpace::World;
    bool solid = false;
    bool additive = false;
    // Drawn behind the game frame over the whole window, aspect-filled and resting on the
    // window's bottom edge, instead of where its transform puts it (the sky on a window of
    // another shape than the frame's).
    bool fillsWindow = false;
    // Optional clip rectangle in the same space's units (scroll areas); w <= 0 means none.
    Rect clip{0, 0, 0, 0};
};

// Fills texture, source and the local quad of a sprite drawn around its pivot. size is in
// the node's local units; a zero component takes the sprite's own world size. Flipping mirrors
// the quad. A sprite without texture leaves the item without texture (drawn as nothing).
void SetSpriteQuad(DrawItem& item, const Sprite& sprite, Vector2 size = {0, 0}, bool flipX = false,
                   bool flipY = false);

class DrawList {
  public:
    DrawList() { m_items.reserve(4096); }
    void Clear() {
        m_items.clear();
        m_seq = 0;
    }
    void Add(DrawItem item) {
        item.sequence = m_seq++;
        m_items.push_back(item);
    }
    // Stable order: space (world first), layer, order, then traversal sequence.
    void Sort();
    const std::vector<DrawItem>& items() const { return m_items; }
    std::vector<DrawItem>& items() { return m_items; }
    size_t size() const { return m_items.size(); }

  private:
    std::vector<DrawItem> m_items;
    uint32_t m_seq = 0;
};
