#pragma once
// A sprite drawn in the world at its node: tinted by color, sized by size (world units; zero
// keeps the sprite's own size), mirrored by flipX/flipY, ordered by sortingLayer then
// sortingOrder (then the hierarchy).
#include <cstdint>
#include <string_view>

#include "engine/DrawList.h"
#include "engine/Node.h"

class SpriteRenderer : public Node {
  public:
    explicit SpriteRenderer(std::string name = "Sprite") : Node(std::move(name)) {}

    const Sprite* sprite = nullptr;
    Color color = Color::white();
    Vector2 size{0, 0};
    bool flipX = false;
    bool flipY = false;
    bool additive = false;
    // Covers the whole window behind the game frame (see DrawItem::fillsWindow).
    bool fillsWindow = false;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;

    void SetSprite(const Sprite* s) { sprite = s; }
    // Looks the sprite up by name (logged once when missing).
    void SetSprite(std::string_view name);
    // Drawn size in local units.
    Vector2 DrawSize() const;
    // World-space bounds of the drawn quad (axis-aligned), for tests and hit areas.
    Rect WorldBounds() const;

    void CollectDraw(DrawList& list) const override;
};
