/*
 * Builds the node trees for board tiles and tray blocks and registers the two builders under their
 * class names. Each builder creates the child nodes, collects them in a Parts struct and passes
 * that to Bind, so the object works with nodes it was given and does not search for them.
 * RegisterBoardTemplates has to run before anything asks for either template, including the pool
 * that supplies BlockManager.
 */
#include "board/BoardTemplates.h"

#include <memory>

#include "board/GameBlock.h"
#include "board/GameTile.h"
#include "engine/Animator.h"
#include "engine/Resources.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"

namespace {

std::unique_ptr<Node> MakeGameTile() {
    auto tile = std::make_unique<GameTile>();
    GameTile::Parts p;
    p.root = tile->AddChild<Node>("Root");
    p.tile = p.root->AddChild<SpriteRenderer>("SpriteTile");
    p.star = p.root->AddChild<SpriteRenderer>("SpriteStar");
    p.mark = p.root->AddChild<SpriteRenderer>("SpriteMark");
    p.coin = p.root->AddChild<SpriteRenderer>("SpriteCoin");
    // tiles, removeableTiles and marks run in parallel and must keep the same order: 0 is empty, 1
    // to 3 are the numbered types and 4 is the shadow, which has no mark.
    p.tiles = {nullptr, SpriteLibrary::Get("tile_type_01"), SpriteLibrary::Get("tile_type_02"),
               SpriteLibrary::Get("tile_type_03"), SpriteLibrary::Get("tile_shadow")};
    p.removeableTiles = {nullptr, SpriteLibrary::Get("tile_removeable_type_01"),
                         SpriteLibrary::Get("tile_removeable_type_02"),
                         SpriteLibrary::Get("tile_removeable_type_03"),
                         SpriteLibrary::Get("tile_shadow")};
    p.coins = {nullptr, SpriteLibrary::Get("coin_one"), SpriteLibrary::Get("coin_three")};
    p.guideTile = SpriteLibrary::Get("tile_guide");
    p.mapBackTile = SpriteLibrary::Get("tile_back");
    p.mapBackTileContrast = SpriteLibrary::Get("tile_back_contrast");
    p.marks = {nullptr, SpriteLibrary::Get("tile_mark_01"), SpriteLibrary::Get("tile_mark_02"),
               SpriteLibrary::Get("tile_mark_03"), nullptr};
    p.tutorialTile = SpriteLibrary::Get("tile_tutorial");
    p.star->SetSprite(SpriteLibrary::Get("tile_star"));
    p.star->SetActive(false);
    // Bound once every part is filled in, and before the sorting order is set on the tile.
    tile->Bind(p);
    tile->SetSortingOrder(0);
    return tile;
}

// The idle hint: the block hops twice, then rests, over and over.
void AddNoTouchClip(Animator& anim) {
    // The first hop peaks at 0.32 after 0.14 seconds and the second at 0.14 after 0.38. From 0.48
    // to 1.2 the block rests, and since the clip starts and ends at zero the loop repeats without
    // a jump.
    anim.AddClip("NoTouch", 1.2f)
        .SetLoop(true)
        .Position({{0.0f, {0, 0, 0}},
                   {0.14f, {0, 0.32f, 0}},
                   {0.28f, {0, 0, 0}},
                   {0.38f, {0, 0.14f, 0}},
                   {0.48f, {0, 0, 0}},
                   {1.2f, {0, 0, 0}}},
                  AnimatorClip::EaseInOutSine);
}

std::unique_ptr<Node> MakeGameBlock() {
    auto block = std::make_unique<GameBlock>();
    block->size = BoardLayout::kBlockTouchSize;
    GameBlock::Parts p;
    p.root = block->AddChild<Node>("Root");
    p.rootShadow = p.root->AddChild<Node>("RootShadow");
    p.rootShadow->SetLocalPosition(BoardLayout::kShadowOffset);
    p.rootTile = p.root->AddChild<Node>("RootTile");
    // Under the inner root, so the animator moves that root and not the block.
    p.animNoTouch = p.root->AddChild<Animator>("AnimNoTouch");
    AddNoTouchClip(*p.animNoTouch);
    // Starts inactive so that a new block stands still until the hint is wanted.
    p.animNoTouch->SetActive(false);
    block->Bind(p);
    return block;
}

}  // namespace

void RegisterBoardTemplates() {
    Resources::RegisterTemplate(std::string(GameTile::kClassName), MakeGameTile);
    Resources::RegisterTemplate(std::string(GameBlock::kClassName), MakeGameBlock);
}
