#include "ui/UIPopupBack.h"

#include "engine/RenderDevice.h"
#include "engine/SpriteLibrary.h"

namespace {
// A 1 x 1 night-blue texel, made once the renderer exists.
const Sprite* DimSprite() {
    if (SpriteLibrary::Exists(UIPopupBack::kSpriteName))
        return SpriteLibrary::Get(UIPopupBack::kSpriteName);
    constexpr std::string_view kFallback = "UIPopupBack_Dim";
    if (SpriteLibrary::Exists(kFallback)) return SpriteLibrary::Get(kFallback);
    SDL_Renderer* r = RenderDevice::Get();
    if (!r) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!tex) return nullptr;
    const uint8_t texel[4] = {0x04, 0x08, 0x1a, 0xc0};
    // The pitch of 4 is one row: one pixel of four bytes.
    SDL_UpdateTexture(tex, nullptr, texel, 4);
    RenderDevice::NoteTextureChanged();
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return SpriteLibrary::Add(kFallback, tex, 1.0f);
}
}  // namespace

UIPopupBack::UIPopupBack(std::string name) : PopupBase(std::move(name)) {
    m_imgBack = AddChild<UIImage>("ImageBack");
    m_imgBack->Stretch();
    m_imgBack->raycastTarget = true;

    m_objParticle = AddChild<ParticleSystem>("Particle");
    m_objParticle->space = DrawSpace::UI;
    m_objParticle->count = 24;
    m_objParticle->lifetimeMin = 1.2f;
    m_objParticle->lifetimeMax = 2.4f;
    m_objParticle->speedMin = 30;
    m_objParticle->speedMax = 160;
    m_objParticle->startSize = 10;
    m_objParticle->endSize = 2;
    m_objParticle->startColor = {1.0f, 0.95f, 0.8f, 0.9f};
    m_objParticle->endColor = {0.7f, 0.8f, 1.0f, 0.0f};
    // Keeps the particles moving while scaled game time is stopped.
    m_objParticle->useUnscaledTime = true;
    m_objParticle->SetLocalPosition({0, 120, 0});
}

void UIPopupBack::OnEnable() {
    // Only an empty slot is filled, so a sprite already set is kept and a failed attempt is
    // repeated at the next enabling.
    if (!m_imgBack->sprite) m_imgBack->sprite = DimSprite();
    if (!m_objParticle->sprite && RenderDevice::Get())
        m_objParticle->sprite = SpriteLibrary::White();
}

void UIPopupBack::SetTransparent(float alpha) {
    // White leaves the sprite's own colours unchanged, so only its opacity varies.
    m_imgBack->color = {1, 1, 1, alpha};
}

void UIPopupBack::SetRaycastTarget(bool isActive) {
    m_imgBack->raycastTarget = isActive;
}

void UIPopupBack::SetBackParticle(bool isActive) {
    m_objParticle->SetActive(isActive);
}
