#include "engine/DrawList.h"

#include <algorithm>

void DrawList::Sort() {
    // Sequence numbers are unique, so an unstable sort on the full key is stable.
    std::sort(m_items.begin(), m_items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.space != b.space) return a.space < b.space;
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
}

void SetSpriteQuad(DrawItem& item, const Sprite& sprite, Vector2 size, bool flipX, bool flipY) {
    Vector2 native = sprite.worldSize();
    float w = size.x != 0 ? size.x : native.x;
    float h = size.y != 0 ? size.y : native.y;
    item.texture = sprite.texture;
    item.src = sprite.rect;
    item.solid = false;
    item.x0 = -sprite.pivot.x * w;
    item.x1 = item.x0 + w;
    item.y0 = -sprite.pivot.y * h;
    item.y1 = item.y0 + h;
    // Mirrored about the pivot: the quad's corners swap sides, so the texture turns over.
    if (flipX) item.x0 = -item.x0, item.x1 = -item.x1;
    if (flipY) item.y0 = -item.y0, item.y1 = -item.y1;
}
