/*
 * Turns a node's sprite settings into one draw item. WorldBounds and CollectDraw build their quad
 * with the same SetSpriteQuad call and world matrix, so the measured bounds follow what is drawn.
 */
#include "engine/SpriteRenderer.h"

#include <algorithm>

#include "engine/SpriteLibrary.h"

void SpriteRenderer::SetSprite(std::string_view name) {
    sprite = SpriteLibrary::Get(name);
}

Vector2 SpriteRenderer::DrawSize() const {
    Vector2 native = sprite ? sprite->worldSize() : Vector2{0, 0};
    // Each axis falls back by itself: size (2, 0) draws 2 wide at the sprite's own height, without
    // keeping the aspect ratio.
    return {size.x != 0 ? size.x : native.x, size.y != 0 ? size.y : native.y};
}

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite) return {};
    DrawItem item;
    SetSpriteQuad(item, *sprite, size, flipX, flipY);
    Affine m = WorldMatrix();
    // All four corners are needed because rotation can make any of them the extreme: a unit square
    // turned 45 degrees has bounds about 1.41 wide.
    Vector3 c[4] = {m.Apply({item.x0, item.y0, 0}), m.Apply({item.x1, item.y0, 0}),
                    m.Apply({item.x1, item.y1, 0}), m.Apply({item.x0, item.y1, 0})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::CollectDraw(DrawList& list) const {
    if (!sprite || !sprite->texture || color.a <= 0) return;
    DrawItem item;
    SetSpriteQuad(item, *sprite, size, flipX, flipY);
    item.transform = WorldMatrix();
    item.color = color;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.additive = additive;
    item.fillsWindow = fillsWindow;
    list.Add(item);
}
