/*
 * Draws nine-slice sprites and builds the star and line items of the constellation picture. The
 * draw code cuts a sprite into a grid of three by three quads along its borders. The two builders
 * assemble node trees, store pointers to the parts in the item's fields and leave the animator and
 * the burst inactive until the item starts them. Registration hands the builders to Resources
 * under the items' class names.
 */
#include "constellation/ConstellationTemplates.h"

#include <algorithm>
#include <memory>

#include "constellation/ConstellationLineItem.h"
#include "constellation/ConstellationStarItem.h"
#include "engine/Animator.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SpriteLibrary.h"

void SlicedSpriteRenderer::CollectDraw(DrawList& list) const {
    if (!sprite || !sprite->texture || color.a <= 0) return;
    const float* b = sprite->border;
    if (b[0] + b[1] + b[2] + b[3] <= 0) {
        SpriteRenderer::CollectDraw(list);
        return;
    }
    Vector2 s = DrawSize();
    float ppu = sprite->pixelsPerUnit;
    // Borders in local units, shrunk together when the size is smaller than both borders.
    float l = b[0] / ppu, bo = b[1] / ppu, r = b[2] / ppu, t = b[3] / ppu;
    // Left and right borders of 0.5 each on a width of 0.6 give a factor of 0.6, so both become
    // 0.3 and no middle is left.
    float kx = l + r > s.x ? s.x / (l + r) : 1.0f;
    float ky = bo + t > s.y ? s.y / (bo + t) : 1.0f;
    l *= kx, r *= kx, bo *= ky, t *= ky;
    const float x[4] = {-s.x * 0.5f, -s.x * 0.5f + l, s.x * 0.5f - r, s.x * 0.5f};
    const float y[4] = {-s.y * 0.5f, -s.y * 0.5f + bo, s.y * 0.5f - t, s.y * 0.5f};
    const SDL_Rect& rc = sprite->rect;
    // Texel edges: columns left to right, rows bottom to top (texture rows run downwards).
    const int sx[4] = {rc.x, rc.x + (int)b[0], rc.x + rc.w - (int)b[2], rc.x + rc.w};
    // These edges fall while the y edges rise: a 30 texel high sprite at 0 with borders of 10
    // gives 30, 20, 10, 0, so the bottom row samples texels 20 to 29.
    const int sy[4] = {rc.y + rc.h, rc.y + rc.h - (int)b[1], rc.y + (int)b[3], rc.y};
    Affine m = WorldMatrix();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // A missing border or a used-up middle gives a cell without area, which is left out.
            if (x[col + 1] <= x[col] || y[row + 1] <= y[row]) continue;
            DrawItem item;
            item.texture = sprite->texture;
            // The rectangle starts at the smaller texel edge, which belongs to the upper side of
            // the row, hence row + 1.
            item.src = {sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            if (item.src.w <= 0 || item.src.h <= 0) continue;
            item.x0 = x[col], item.x1 = x[col + 1];
            item.y0 = y[row], item.y1 = y[row + 1];
            item.transform = m;
            item.color = color;
            item.sortingLayer = sortingLayer;
            item.sortingOrder = sortingOrder;
            item.additive = additive;
            list.Add(item);
        }
}

namespace {

using namespace ConstellationLayout;

// A lit star breathes and turns a little, so a finished picture twinkles.
void AddIdleClip(Animator& anim) {
    // The star swells to 1.22 and back in the first half, then keeps its size, while it turns a
    // quarter over the whole clip. The jump from 90 degrees back to 0 goes unseen only with a
    // sprite that looks the same after a quarter turn.
    anim.AddClip("Idle", 3.2f)
        .SetLoop(true)
        .Scale({{0.0f, {1, 1, 1}}, {0.8f, {1.22f, 1.22f, 1}}, {1.6f, {1, 1, 1}}, {3.2f, {1, 1, 1}}},
               AnimatorClip::EaseInOutSine)
        .EulerZ({{0.0f, 0}, {1.6f, 45}, {3.2f, 90}}, AnimatorClip::EaseInOutSine);
}

std::unique_ptr<Node> MakeStarItem() {
    auto item = std::make_unique<ConstellationStarItem>();
    item->m_transRoot = item->AddChild<Node>("Root");
    auto* off = item->m_transRoot->AddChild<SpriteRenderer>("SpriteDisableStar");
    off->SetSprite(SpriteLibrary::Get("constellation_star_off"));
    off->sortingOrder = kOrderStarOff;
    auto* on = item->m_transRoot->AddChild<SpriteRenderer>("SpriteEnableStar");
    on->SetSprite(SpriteLibrary::Get("constellation_star_on"));
    on->sortingOrder = kOrderStarOn;
    item->m_spriteDisableStar = off;
    item->m_spriteEnableStar = on;

    // The animator hangs on the item, not on the root it moves, so switching it on and off leaves
    // the sprites' active state alone.
    auto* anim = item->AddChild<Animator>("AnimEnable");
    anim->SetTarget(item->m_transRoot);
    anim->ambient = true;
    AddIdleClip(*anim);
    anim->SetActive(false);
    item->m_animEnable = anim;

    // Also outside the root, so the idle clip neither turns nor scales the burst.
    auto* burst = item->AddChild<ParticleSystem>("Particle");
    burst->count = 12;
    burst->lifetimeMin = 0.35f, burst->lifetimeMax = 0.7f;
    burst->speedMin = 0.5f, burst->speedMax = 1.3f;
    // Particles shrink to nothing while their end colour reaches alpha 0, so they vanish without a
    // pop.
    burst->startSize = 0.12f, burst->endSize = 0.0f;
    burst->startColor = Color::FromRGBA8(0xff, 0xf1, 0xb8);
    burst->endColor = Color{0.75f, 0.85f, 1.0f, 0};
    burst->sprite = SpriteLibrary::Get("particle_spark");
    burst->additive = true;
    burst->sortingOrder = kOrderStarParticle;
    burst->SetActive(false);
    item->m_objParticle = burst;
    return item;
}

std::unique_ptr<Node> MakeLineItem() {
    auto item = std::make_unique<ConstellationLineItem>();
    auto* line = item->AddChild<SpriteRenderer>("SpriteLine");
    // A plain tinted quad: drawn a pixel or two thick, the line art's soft edge rows would be
    // sampled instead of its bright middle and the line would flicker in and out along its
    // length.
    line->SetSprite(SpriteLibrary::White());
    item->m_lineTint = Color::FromRGBA8(0xd6, 0xe4, 0xff);
    line->sortingOrder = kOrderLine;
    // The length starts at 0, and only the thickness is known at this point.
    line->size = {0, ConstellationLineItem::kHeight};
    item->m_spriteLine = line;
    return item;
}

}  // namespace

void RegisterConstellationTemplates() {
    Resources::RegisterTemplate(std::string(ConstellationStarItem::kClassName), MakeStarItem);
    Resources::RegisterTemplate(std::string(ConstellationLineItem::kClassName), MakeLineItem);
}
