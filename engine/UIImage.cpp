/*
 * Turns an image into quads for the draw list. CollectDraw fills a base item with what its quads
 * share, fits the rectangle to the sprite's aspect if asked, then emits one whole quad, one cut
 * quad or a 3 by 3 grid through AddQuad, which drops empty ones. Rectangle y runs up while texture
 * rows run down, so vertical source ranges are flipped along the way.
 */
#include "engine/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteLibrary.h"

namespace {
constexpr float kCanvasUnitsPerWorldUnit = 100.0f;
}

void UIImage::SetSprite(std::string_view name) {
    sprite = SpriteLibrary::Get(name);
}

void UIImage::SetNativeSize() {
    if (!sprite || !sprite->texture) return;
    // A world size of 1.5 by 2 becomes a sizeDelta of 150 by 200.
    Vector2 w = sprite->worldSize();
    sizeDelta = {w.x * kCanvasUnitsPerWorldUnit, w.y * kCanvasUnitsPerWorldUnit};
    anchorMax = anchorMin;
}

// Source coordinates are texel positions with y down from the sprite rect's top.
void UIImage::AddQuad(DrawList& list, const DrawItem& base, float x0, float y0, float x1, float y1,
                      int sx0, int sy0, int sx1, int sy1) const {
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    DrawItem it = base;
    it.x0 = x0, it.y0 = y0, it.x1 = x1, it.y1 = y1;
    // Offsets are relative to the sprite's rect, which may be just a part of its texture.
    if (sprite) it.src = {sprite->rect.x + sx0, sprite->rect.y + sy0, sx1 - sx0, sy1 - sy0};
    // A tiny fill can round to no texels: 0.001 of 100 gives 0, and the quad is dropped. Plain
    // rectangles have no texture and pass.
    if (it.texture && (it.src.w <= 0 || it.src.h <= 0)) return;
    list.Add(it);
}

void UIImage::CollectDraw(DrawList& list) const {
    if (color.a <= 0) return;
    if (sprite && !sprite->texture) return;
    Rect r = rect();
    DrawItem base;
    base.transform = WorldMatrix();
    base.color = color;
    base.space = DrawSpace::UI;
    base.additive = additive;
    base.fillsWindow = fillsWindow && sprite && type != Type::Sliced;
    if (!sprite) {
        base.solid = true;
        base.texture = nullptr;
    } else {
        base.texture = sprite->texture;
    }
    int tw = sprite ? sprite->rect.w : 1, th = sprite ? sprite->rect.h : 1;
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;

    if (sprite && preserveAspect && type != Type::Sliced && tw > 0 && th > 0) {
        float aspect = (float)tw / (float)th;
        float w = r.width, h = r.height;
        // The rectangle is too wide, so its width shrinks and the pivot shares out the spare room.
        // A square sprite in 200 by 100 gets width 100, and pivot.x 0.5 moves x0 by 50. The max
        // avoids dividing by a zero height.
        if (w / std::max(h, 1e-6f) > aspect) {
            float nw = h * aspect;
            x0 += (w - nw) * pivot.x;
            x1 = x0 + nw;
        } else {
            float nh = w / aspect;
            y0 += (h - nh) * pivot.y;
            y1 = y0 + nh;
        }
    }

    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        int sx0 = 0, sx1 = tw, sy0 = 0, sy1 = th;
        if (fillMethod == FillMethod::Horizontal) {
            float w = (x1 - x0) * f;
            // The source is cut by the same fraction as the quad, so the picture is uncovered and
            // not squeezed. For 64 texels at 0.3 the cut is 19: origin 0 shows texels 0 to 19,
            // origin 1 shows 45 to 64.
            int cut = (int)std::lround(tw * f);
            if (fillOrigin == 0)
                x1 = x0 + w, sx1 = cut;
            else
                x0 = x1 - w, sx0 = tw - cut;
        } else {
            float h = (y1 - y0) * f;
            int cut = (int)std::lround(th * f);
            // Texture rows run top-down, so the bottom of the picture is the end of the rect.
            if (fillOrigin == 0)
                y1 = y0 + h, sy0 = th - cut;
            else
                y0 = y1 - h, sy1 = cut;
        }
        AddQuad(list, base, x0, y0, x1, y1, sx0, sy0, sx1, sy1);
        return;
    }

    // A Sliced image without borders has nothing to keep at its size and is drawn as one quad.
    bool sliced = type == Type::Sliced && sprite &&
                  (sprite->border[0] > 0 || sprite->border[1] > 0 || sprite->border[2] > 0 ||
                   sprite->border[3] > 0);
    if (!sliced) {
        AddQuad(list, base, x0, y0, x1, y1, 0, 0, tw, th);
        return;
    }
    // Borders in canvas units, shrunk together when the rectangle is smaller than they are.
    float k = kCanvasUnitsPerWorldUnit /
              (sprite->pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-3f));
    // Borders are stored left, bottom, right, top. At 100 pixels per unit k is 1 and a border of
    // 12 stays 12; a multiplier of 2 makes it 6.
    float bl = sprite->border[0] * k, bb = sprite->border[1] * k;
    float br = sprite->border[2] * k, bt = sprite->border[3] * k;
    float w = x1 - x0, h = y1 - y0;
    // Borders of 30 and 30 in a width of 40 become 20 each, leaving nothing for the middle column.
    if (bl + br > w && bl + br > 0) {
        float s = w / (bl + br);
        bl *= s, br *= s;
    }
    if (bb + bt > h && bb + bt > 0) {
        float s = h / (bb + bt);
        bb *= s, bt *= s;
    }
    float xs[4] = {x0, x0 + bl, x1 - br, x1};
    float ys[4] = {y0, y0 + bb, y1 - bt, y1};
    int bx[4] = {0, (int)sprite->border[0], tw - (int)sprite->border[2], tw};
    // Texture rows are top-down: the bottom border is at the end.
    int by[4] = {th, th - (int)sprite->border[1], (int)sprite->border[3], 0};
    // j counts rows from the bottom, so by[j + 1] is the upper texture row and goes first. With
    // height 64 and borders of 8, j = 0 takes rows 56 to 64.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddQuad(list, base, xs[i], ys[j], xs[i + 1], ys[j + 1], bx[i], by[j + 1], bx[i + 1],
                    by[j]);
}
