/*
 * Builds the node trees behind the pooled effect views and the coin counter, and registers one
 * maker function per class name. Each maker creates the view, adds its child nodes, sets sprites,
 * sizes and draw order, and stores raw pointers to those children in the view. The view owns the
 * children, so the pointers hold as long as it does. The draw orders come from EffectManager,
 * which places most of these views at run time; the perfect burst also gets its whole animation
 * here.
 */
#include "board/EffectTemplates.h"

#include <memory>

#include "board/EffectManager.h"
#include "board/GameCoinEffect.h"
#include "board/GameExclamationEffect.h"
#include "board/GamePerfectEffect.h"
#include "board/GameScore.h"
#include "board/GameStarEffect.h"
#include "engine/Animator.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/UICoin.h"
#include "ui/UICoinItem.h"

namespace {

// A line's em in world units -> the text mesh's character size at the default font size.
float CharacterSizeFor(float em) {
    // Character size and font size multiply: at the default font size, a character size of 1 gives
    // an em of a tenth of that font size in world units. This is the inverse, so an em of 0.5
    // becomes 5 / kDefaultFontSize.
    return em * 10.0f / TextMesh::kDefaultFontSize;
}

std::unique_ptr<Node> MakeGameScore() {
    auto view = std::make_unique<GameScore>();
    auto* text = view->AddChild<TextMesh>("TextScore");
    text->SetCharacterSize(CharacterSizeFor(0.5f));
    text->SetFontStyle(FontStyle::Bold);
    text->anchor = TextAnchor::MiddleCenter;
    text->sortingOrder = EffectManager::kOrderScore;
    view->m_textScore = text;
    return view;
}

std::unique_ptr<Node> MakeGameExclamationEffect() {
    auto view = std::make_unique<GameExclamationEffect>();
    auto* sprite = view->AddChild<SpriteRenderer>("SpriteEffect");
    sprite->sortingOrder = EffectManager::kOrderExclamation;
    auto* number = view->AddChild<TextMesh>("TextCombo");
    number->SetCharacterSize(CharacterSizeFor(GameExclamationEffect::kNumberEm));
    number->SetFontStyle(FontStyle::Bold);
    number->anchor = TextAnchor::MiddleCenter;
    number->sortingOrder = EffectManager::kOrderExclamation;
    view->m_spriteRenderEffect = sprite;
    view->m_textMesh = number;
    // The text mesh also serves as its own renderer here, so both fields point to the same node.
    view->m_textMeshRenderer = number;
    // The index is one less than the number in the sprite's name: entry 0 holds
    // "exclamation_line_1".
    for (size_t i = 0; i < view->m_arrayLineExclamtion.size(); ++i)
        view->m_arrayLineExclamtion[i] =
            SpriteLibrary::Get("exclamation_line_" + std::to_string(i + 1));
    view->m_spriteEdge = SpriteLibrary::Get("exclamation_edge");
    view->m_spriteCombo = SpriteLibrary::Get("exclamation_combo");
    return view;
}

// Adds a particle child that draws above the burst and the lettering. The caller passes the view
// rather than the animated root, so the particles are not scaled by the clip.
ParticleSystem* AddBurst(Node* parent, const char* name, const char* sprite, Vector3 position) {
    auto* p = parent->AddChild<ParticleSystem>(name);
    p->SetLocalPosition(position);
    p->sprite = SpriteLibrary::Get(sprite);
    p->sortingOrder = EffectManager::kOrderPerfect + 2;
    p->additive = true;
    return p;
}

std::unique_ptr<Node> MakeGamePerfectEffect() {
    auto view = std::make_unique<GamePerfectEffect>();
    // The animation scales this root, not the effect, which stays where it was placed.
    auto* root = view->AddChild<Node>("Root");
    auto* burst = root->AddChild<SpriteRenderer>("SpriteBurst");
    burst->SetSprite("perfect_burst");
    burst->additive = true;
    burst->sortingOrder = EffectManager::kOrderPerfect;
    auto* lettering = root->AddChild<SpriteRenderer>("SpritePerfect");
    lettering->SetSprite("exclamation_perfect");
    lettering->sortingOrder = EffectManager::kOrderPerfect + 1;

    // Sparks on the left, dots on the right, then a ring over the middle.
    auto* sparks = AddBurst(view.get(), "ParticleSpark", "particle_spark", {-1.3f, 0.1f, 0});
    sparks->count = 28;
    sparks->speedMin = 2.5f, sparks->speedMax = 5.0f;
    sparks->lifetimeMin = 0.5f, sparks->lifetimeMax = 0.9f;
    sparks->gravity = 3.0f;
    sparks->startSize = 0.34f, sparks->endSize = 0.0f;
    sparks->startColor = Color::FromRGBA8(0xff, 0xdc, 0x70);
    sparks->endColor = Color::FromRGBA8(0xff, 0xb0, 0x40, 0);
    auto* dots = AddBurst(view.get(), "ParticleDot", "particle_dot", {1.3f, 0.1f, 0});
    dots->count = 24;
    dots->speedMin = 1.5f, dots->speedMax = 3.5f;
    dots->lifetimeMin = 0.6f, dots->lifetimeMax = 1.0f;
    dots->gravity = 1.5f;
    dots->startSize = 0.24f, dots->endSize = 0.04f;
    dots->endColor = Color{1, 0.9f, 0.7f, 0};
    auto* ring = AddBurst(view.get(), "ParticleRing", "particle_ring", Vector3::zero());
    // A single particle without speed and with a fixed lifetime: it stays in the middle and grows
    // from 0.6 to 4.2 in 0.6 seconds while it fades out.
    ring->count = 1;
    ring->speedMin = 0, ring->speedMax = 0;
    ring->lifetimeMin = 0.6f, ring->lifetimeMax = 0.6f;
    ring->startSize = 0.6f, ring->endSize = 4.2f;
    ring->startColor = Color{1, 0.92f, 0.65f, 0.85f};
    ring->endColor = Color{1, 0.92f, 0.65f, 0};
    view->m_arrayParticles = {sparks, dots, ring};

    auto* anim = view->AddChild<Animator>("Animator");
    // The clip's scale acts on the root, which holds only the burst and the lettering.
    anim->SetTarget(root);
    constexpr float kLength = 1.6f;
    // The lettering pops from 0.3 to 1.12 within 0.2 seconds, settles at 1 by 0.32, holds until
    // 1.25, then swells to 1.15 while it fades out by 1.6. The scale and alpha keys share the 1.25
    // and 1.6 marks, so a change to one needs the other.
    anim->AddClip(std::string(GamePerfectEffect::kStateName), kLength)
        .Scale({{0.0f, {0.3f, 0.3f, 1}},
                {0.2f, {1.12f, 1.12f, 1}},
                {0.32f, {1, 1, 1}},
                {1.25f, {1, 1, 1}},
                {kLength, {1.15f, 1.15f, 1}}},
               AnimatorClip::EaseOutCubic)
        .Value({{0.0f, 0}, {0.12f, 1}, {1.25f, 1}, {kLength, 0}},
               [burst, lettering](float a) {
                   // The burst peaks at 0.9 of the lettering's alpha. The lambdas hold raw child
                   // pointers, which is fine because the animator belongs to the same view.
                   burst->color.a = a * 0.9f;
                   lettering->color.a = a;
               })
        .Track([burst](float time) {
            // Set from the clip time rather than added up, so a replay starts at angle 0; the
            // burst has turned by -64 degrees at the end.
            burst->SetLocalEulerAngles({0, 0, -40.0f * time});
        })
        .AddEvent(0.15f, "ShowParticle")
        .AddEvent(kLength, "Close");
    view->SetAnimator(anim);
    return view;
}

std::unique_ptr<Node> MakeGameCoinEffect() {
    auto view = std::make_unique<GameCoinEffect>();
    auto* sprite = view->AddChild<SpriteRenderer>("SpriteCoin");
    sprite->sortingOrder = EffectManager::kOrderFlying;
    view->m_spriteRendererCoin = sprite;
    // The first entry is null on purpose: the one-coin sprite sits at index 1 and the three-coin
    // sprite at index 2.
    view->m_arraySpriteCoin = {nullptr, SpriteLibrary::Get("coin_one"),
                               SpriteLibrary::Get("coin_three")};
    return view;
}

std::unique_ptr<Node> MakeGameStarEffect() {
    auto view = std::make_unique<GameStarEffect>();
    view->SetSprite("star");
    // One above the coins, so a star passes in front of a coin when their paths cross.
    view->sortingOrder = EffectManager::kOrderFlying + 1;
    return view;
}

std::unique_ptr<Node> MakeUICoin() {
    auto view = std::make_unique<UICoin>();
    view->SetSize({300, 64});
    auto* icon = view->AddChild<UIImage>("ImageCoin");
    icon->SetSprite("coin_icon");
    icon->SetSize({56, 56});
    auto* text = view->AddChild<UIText>("TextCoin");
    text->SetSize({200, 56});
    text->SetFontSize(36);
    text->alignment = TextAnchor::MiddleCenter;
    // Keeps a long count on one line.
    text->wrap = false;
    auto* shop = view->AddChild<UIButton>("BtnShop");
    shop->SetSprite("btn_shop");
    shop->SetSize({60, 60});
    shop->SetLocalPosition({150, 0, 0});
    view->m_recttransCoin = icon;
    view->m_textCoin = text;
    view->m_btnShop = shop;
    return view;
}

std::unique_ptr<Node> MakeUICoinItem() {
    auto view = std::make_unique<UICoinItem>();
    view->SetSprite("coin_one");
    view->SetSize({48, 48});
    return view;
}

}  // namespace

// The names come from the view classes themselves, so a template and its class cannot drift apart.
// The makers are passed as functions, not as finished views.
void RegisterEffectTemplates() {
    Resources::RegisterTemplate(std::string(GameScore::kClassName), MakeGameScore);
    Resources::RegisterTemplate(std::string(GameExclamationEffect::kClassName),
                                MakeGameExclamationEffect);
    Resources::RegisterTemplate(std::string(GamePerfectEffect::kClassName), MakeGamePerfectEffect);
    Resources::RegisterTemplate(std::string(GameCoinEffect::kClassName), MakeGameCoinEffect);
    Resources::RegisterTemplate(std::string(GameStarEffect::kClassName), MakeGameStarEffect);
    Resources::RegisterTemplate(std::string(UICoin::kClassName), MakeUICoin);
    Resources::RegisterTemplate(std::string(UICoinItem::kClassName), MakeUICoinItem);
}
