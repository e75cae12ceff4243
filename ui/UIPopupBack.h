#pragma once
// The shared dimming backdrop UIManager keeps directly below the top popup: a full-screen
// image tinted white with a variable alpha over its dark sprite, and an optional particle
// decoration.
#include "engine/ParticleSystem.h"
#include "engine/UIImage.h"
#include "ui/PopupBase.h"

class UIPopupBack : public PopupBase {
  public:
    static constexpr std::string_view ClassName = "UIPopupBack";
    // The backdrop's sprite name; a dark translucent square stands in when it is missing.
    static constexpr std::string_view kSpriteName = "UI_PopupBack";

    explicit UIPopupBack(std::string name = "UIPopupBack");

    void SetTransparent(float alpha);
    void SetRaycastTarget(bool isActive);
    void SetBackParticle(bool isActive);

    UIImage* imageBack() const { return m_imgBack; }
    Node* particle() const { return m_objParticle; }

  protected:
    void OnEnable() override;

  private:
    UIImage* m_imgBack = nullptr;
    ParticleSystem* m_objParticle = nullptr;
};
