/*
 * Turns a node tree into draw items and draws them as batches of textured or solid quads.
 * Collect() walks the tree, lays out each enabled UI node and appends its items, converting those
 * under a canvas to viewport pixels and leaving the rest in world units. Draw() takes the list in
 * its given order, maps world items through worldToPixels and gathers neighbouring quads that
 * share texture, blend mode and clip. Flush() hands each gathered batch to SDL, cut by the
 * optional outer clip. A clip width above 0 means clipped, 0 unclipped and below 0 nothing to
 * draw, a convention that collecting and drawing must both keep.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"

namespace {

struct Context {
    const Canvas* rootCanvas = nullptr;
    Affine toPixels;  // root canvas space -> viewport pixels, times the canvas inverse
    int32_t layer = 0;
    int32_t order = 0;
    bool clipped = false;
    Rect clip{0, 0, 0, 0};  // viewport pixels, top-left origin
};

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't overlap give a size of 0 rather than a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Axis-aligned box around the four transformed corners. Taking the minimum and maximum keeps width
// and height positive even when the matrix flips or rotates the rectangle.
Rect Bounds(const Affine& m, Rect r) {
    Vector3 c[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x + r.width, r.y, 0}),
                    m.Apply({r.x, r.y + r.height, 0}), m.Apply({r.x + r.width, r.y + r.height, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Undoes the canvas's own world placement, then scales, flips y and moves the origin to the screen
// centre. At scale 1.5 on a 1080 x 1920 screen, canvas point (100, 200) lands at (540 + 150, 960 -
// 300) = (690, 660).
Affine CanvasToPixels(const Canvas& c) {
    float k = c.scaleFactor();
    Affine m;
    m.a = k;
    m.d = -k;
    m.tx = Screen::width() * 0.5f;
    m.ty = Screen::height() * 0.5f;
    return m * c.WorldMatrix().Inverse();
}

// The context is passed by value, so a canvas or clip set here reaches this node's descendants but
// not its siblings. A disabled node drops its whole subtree, layout included.
void Walk(Node& n, DrawList& list, Context ctx) {
    if (!n.isEnabled()) return;
    auto* rt = AsRectTransform(&n);
    if (rt) {
        // Runs before the node's items are collected and its children visited, so both see the new
        // placement.
        rt->ApplyLayout();
        if (const auto* c = AsCanvas(rt)) {
            // Only the outermost canvas sets the pixel mapping; a nested one just changes the
            // layer and order from here down.
            if (!ctx.rootCanvas) {
                ctx.rootCanvas = c;
                ctx.toPixels = CanvasToPixels(*c);
            }
            ctx.layer = c->sortingLayer;
            ctx.order = c->sortingOrder;
        }
    }
    // Items from this index on are the node's own. Children append theirs later in their own
    // calls, so no item is converted twice.
    size_t first = list.size();
    n.CollectDraw(list);
    if (ctx.rootCanvas) {
        for (size_t i = first; i < list.size(); ++i) {
            DrawItem& it = list.items()[i];
            it.space = DrawSpace::UI;
            it.transform = ctx.toPixels * it.transform;
            it.sortingLayer = ctx.layer;
            it.sortingOrder = ctx.order;
            if (ctx.clipped) {
                it.clip = it.clip.width > 0 ? Intersect(it.clip, ctx.clip) : ctx.clip;
                // An overlap of width 0 would read as unclipped in Draw(), so it becomes -1, which
                // Draw() and ItemBounds() skip.
                if (it.clip.width <= 0) it.clip.width = -1;  // fully clipped: mark empty
            }
        }
    }
    // Set after the node's own items are handled, so the clip cuts its children and not itself. A
    // rotated node clips to its bounding box.
    if (rt && rt->clipChildren && ctx.rootCanvas) {
        Rect r = Bounds(ctx.toPixels * rt->WorldMatrix(), rt->rect());
        ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
        ctx.clipped = true;
    }
    for (size_t i = 0; i < n.childCount(); ++i) Walk(*n.GetChild(i), list, ctx);
}

SDL_Color ToSDL(Color c) {
    // Clamping first keeps the cast from wrapping; 0.5 becomes 127.5 and rounds to 128.
    auto b = [](float v) { return (Uint8)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

Renderer::Renderer() {
    // Room for 8192 quads of four vertices and six indices. Clearing the vectors keeps this
    // capacity, so later batches reuse it.
    m_vertices.reserve(4 * 8192);
    m_indices.reserve(6 * 8192);
}

void Renderer::Collect(Node& root, DrawList& list) {
    Walk(root, list, Context{});
}

void Renderer::SetOuterClip(const SDL_Rect* clip) {
    // The rectangle is copied and stays in force for later draws until null is passed.
    m_hasOuterClip = clip != nullptr;
    if (clip) m_outerClip = *clip;
}

SDL_Rect Renderer::ItemBounds(const DrawItem& it, const Affine& worldToPixels,
                              const SDL_Rect& viewport) {
    if ((!it.texture && !it.solid) || it.clip.width < 0) return {0, 0, 0, 0};
    const Affine m = it.space == DrawSpace::UI ? it.transform : worldToPixels * it.transform;
    Rect b = Bounds(m, {it.x0, it.y0, it.x1 - it.x0, it.y1 - it.y0});
    if (it.clip.width > 0) {
        Rect c = it.space == DrawSpace::UI ? it.clip : Bounds(worldToPixels, it.clip);
        b = Intersect(b, c);
    }
    // Written as a negation so that a NaN size is rejected too, before the casts to int below.
    if (!(b.width > 0 && b.height > 0)) return {0, 0, 0, 0};
    // A pixel of margin for the rasteriser's rounding and filtered edges.
    const int x0 = (int)std::floor(b.x) - 1, y0 = (int)std::floor(b.y) - 1;
    const int x1 = (int)std::ceil(b.x + b.width) + 1, y1 = (int)std::ceil(b.y + b.height) + 1;
    // The viewport's origin is added here, while Draw() works without it. A box from 10.3 to 15.3
    // gives x0 = 9 and x1 = 17, so a width of 8.
    return {x0 + viewport.x, y0 + viewport.y, x1 - x0, y1 - y0};
}

// Reads the m_batch fields, so they must still describe the pending quads when this is called.
// With no quads pending it leaves SDL's state alone.
void Renderer::Flush(SDL_Renderer* r) {
    if (m_indices.empty()) return;
    if (m_hasOuterClip) {
        SDL_Rect c = m_outerClip;
        // When the two clips don't meet, the batch is dropped without being drawn or counted.
        if (m_batchClipped && !SDL_IntersectRect(&m_batchClip, &m_outerClip, &c)) {
            m_vertices.clear();
            m_indices.clear();
            return;
        }
        SDL_RenderSetClipRect(r, &c);
    } else if (m_batchClipped) {
        SDL_RenderSetClipRect(r, &m_batchClip);
    } else {
        SDL_RenderSetClipRect(r, nullptr);
    }
    SDL_BlendMode mode = m_batchAdditive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // SDL takes the blend mode for textured geometry from the texture, and for untextured geometry
    // from the renderer.
    if (m_batchTexture)
        SDL_SetTextureBlendMode(m_batchTexture, mode);
    else
        SDL_SetRenderDrawBlendMode(r, mode);
    SDL_RenderGeometry(r, m_batchTexture, m_vertices.data(), (int)m_vertices.size(),
                       m_indices.data(), (int)m_indices.size());
    ++m_stats.batches;
    m_vertices.clear();
    m_indices.clear();
}

bool Renderer::HasWindowItems(const DrawList& list) {
    for (const DrawItem& it : list.items())
        if (it.fillsWindow && it.texture) return true;
    return false;
}

void Renderer::Draw(SDL_Renderer* r, const DrawList& list, const Affine& worldToPixels, Pass pass,
                    int outputWidth, int outputHeight) {
    m_stats = {};
    m_vertices.clear();
    m_indices.clear();
    SDL_Texture* sizedTexture = nullptr;
    float invW = 1, invH = 1;
    // Forces the first drawn item to load the batch fields, which may still hold the clip and
    // blend mode of an earlier Draw().
    bool first = true;
    for (const DrawItem& source : list.items()) {
        if (!source.texture && !source.solid) continue;
        if (source.clip.width < 0) continue;
        // Pass::Window keeps only items that fill the window, Pass::All keeps both kinds, and any
        // other pass keeps the remaining ones.
        if ((pass == Pass::Window) != source.fillsWindow && pass != Pass::All) continue;
        DrawItem windowItem;
        const DrawItem* item = &source;
        if (pass == Pass::Window) {
            // Aspect-filled over the output, centred across and resting on the bottom.
            if (source.src.w <= 0 || source.src.h <= 0) continue;
            windowItem = source;
            // The larger ratio covers the output both ways. A 200 x 200 region on a 1000 x 500
            // output gets k = 5 and becomes 1000 x 1000, with the upper 500 pixels cut off.
            float k = std::max((float)outputWidth / (float)source.src.w,
                               (float)outputHeight / (float)source.src.h);
            float w = source.src.w * k, h = source.src.h * k;
            windowItem.x0 = 0, windowItem.y0 = 0, windowItem.x1 = 1, windowItem.y1 = 1;
            windowItem.transform =
                Affine{w, 0, 0, -h, (outputWidth - w) * 0.5f, (float)outputHeight, 0};
            // The transform above already yields output pixels, so the item is marked UI to bypass
            // worldToPixels.
            windowItem.space = DrawSpace::UI;
            windowItem.clip = {0, 0, 0, 0};
            item = &windowItem;
        }
        const DrawItem& it = *item;
        bool clipped = it.clip.width > 0;
        Affine m = it.space == DrawSpace::UI ? it.transform : worldToPixels * it.transform;
        SDL_Rect clip{0, 0, 0, 0};
        if (clipped) {
            // UI clips are already in viewport pixels; world clips are in world units.
            Rect c = it.space == DrawSpace::UI ? it.clip : Bounds(worldToPixels, it.clip);
            clip = {(int)std::floor(c.x), (int)std::floor(c.y), (int)std::ceil(c.width),
                    (int)std::ceil(c.height)};
        }
        // Clip rectangles are compared only when both sides are clipped.
        bool sameClip = clipped == m_batchClipped &&
                        (!clipped || (clip.x == m_batchClip.x && clip.y == m_batchClip.y &&
                                      clip.w == m_batchClip.w && clip.h == m_batchClip.h));
        if (first || it.texture != m_batchTexture || it.additive != m_batchAdditive || !sameClip) {
            // Must precede the assignments below, or the pending quads would be drawn with the new
            // item's texture and clip.
            Flush(r);
            m_batchTexture = it.texture;
            m_batchAdditive = it.additive;
            m_batchClipped = clipped;
            m_batchClip = clip;
            first = false;
        }
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        if (it.texture) {
            // Asks for the size only when the texture changes. The starting 1 and the max() keep
            // the division valid if the query fails or reports 0.
            if (it.texture != sizedTexture) {
                int w = 1, h = 1;
                SDL_QueryTexture(it.texture, nullptr, nullptr, &w, &h);
                invW = 1.0f / (float)std::max(w, 1);
                invH = 1.0f / (float)std::max(h, 1);
                sizedTexture = it.texture;
            }
            // Texels to 0..1: a region at x 32, 32 wide, in a texture 128 wide spans 0.25 to 0.5.
            u0 = it.src.x * invW;
            u1 = (it.src.x + it.src.w) * invW;
            v0 = it.src.y * invH;  // top of the region
            v1 = (it.src.y + it.src.h) * invH;
        }
        SDL_Color col = ToSDL(it.color);
        // A window-sized quad goes as a grid of smaller ones: SDL's software renderer maps
        // textures wrongly across very large triangles.
        const int cells = pass == Pass::Window ? kWindowGrid : 1;
        for (int gy = 0; gy < cells; ++gy)
            for (int gx = 0; gx < cells; ++gx) {
                // Neighbouring cells compute their shared edge from the same fraction, so no gap
                // opens between them.
                float fx0 = (float)gx / cells, fx1 = (float)(gx + 1) / cells;
                float fy0 = (float)gy / cells, fy1 = (float)(gy + 1) / cells;
                float x0 = it.x0 + (it.x1 - it.x0) * fx0, x1 = it.x0 + (it.x1 - it.x0) * fx1;
                float y0 = it.y0 + (it.y1 - it.y0) * fy0, y1 = it.y0 + (it.y1 - it.y0) * fy1;
                float su0 = u0 + (u1 - u0) * fx0, su1 = u0 + (u1 - u0) * fx1;
                // Local y is up; the region's top (v0) belongs to y1.
                float sv1 = v1 + (v0 - v1) * fy0, sv0 = v1 + (v0 - v1) * fy1;
                // Taken after any flush above, because indices count from the start of the current
                // batch.
                int base = (int)m_vertices.size();
                Vector3 p0 = m.Apply({x0, y0, 0});
                Vector3 p1 = m.Apply({x1, y0, 0});
                Vector3 p2 = m.Apply({x1, y1, 0});
                Vector3 p3 = m.Apply({x0, y1, 0});
                m_vertices.push_back({{p0.x, p0.y}, col, {su0, sv1}});
                m_vertices.push_back({{p1.x, p1.y}, col, {su1, sv1}});
                m_vertices.push_back({{p2.x, p2.y}, col, {su1, sv0}});
                m_vertices.push_back({{p3.x, p3.y}, col, {su0, sv0}});
                // Two triangles sharing the diagonal from p0 to p2.
                m_indices.push_back(base);
                m_indices.push_back(base + 1);
                m_indices.push_back(base + 2);
                m_indices.push_back(base);
                m_indices.push_back(base + 2);
                m_indices.push_back(base + 3);
            }
        // Counts items, so a window quad split into a grid still adds one.
        ++m_stats.quads;
    }
    // The last batch has no following item to trigger its flush. The clip is then reset because
    // SDL keeps it for later drawing.
    Flush(r);
    SDL_RenderSetClipRect(r, nullptr);
    // Cleared only after the flush that needs it, so no texture pointer is held between draws.
    m_batchTexture = nullptr;
}
