#include "ui/SceneIntro.h"

#include <memory>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/SceneMain.h"
#include "ui/UIManager.h"

SceneIntro::SceneIntro() : SceneBase(std::string(kSceneId)) {
    AddChild<Camera>();
    auto* canvas = AddChild<Canvas>("Canvas");

    auto* sky = canvas->AddChild<UIImage>("ImageBack");
    sky->Stretch();
    sky->SetSprite("bg_night_sky");
    sky->fillsWindow = true;

    m_textTitle = canvas->AddChild<UIText>("TextTitle");
    m_textTitle->SetSize({640, 160});
    m_textTitle->SetAnchoredPosition({0, 180});
    m_textTitle->SetText(kTitle);
    m_textTitle->SetFont("GodoB");
    m_textTitle->SetFontSize(96);
    m_textTitle->alignment = TextAnchor::MiddleCenter;
    m_textTitle->color = Color::FromRGBA8(0xf6, 0xe7, 0xb8);

    // A slow breath on the title while the intro waits.
    auto* anim = m_textTitle->AddChild<Animator>("Animator");
    anim->ambient = true;
    anim->AddClip("Wait", 3.0f)
        .SetLoop(true)
        .Scale({{0, {1, 1, 1}}, {1.5f, {1.04f, 1.04f, 1}}, {3.0f, {1, 1, 1}}},
               AnimatorClip::EaseInOutSine);
    anim->Play("Wait");
}

void SceneIntro::RegisterScene() {
    SceneManager::RegisterScene(std::string(kSceneId),
                                [] { return std::make_unique<SceneIntro>(); });
}

void SceneIntro::OnActivate() {
    SceneBase::OnActivate();
    // The program opens on black and the sky comes up through the shared fade.
    UIManager* ui = UIManager::Instance();
    if (ui->fadeOutIn) {
        ui->fadeOutIn->imageFade()->color = {0, 0, 0, 1};
        ui->fadeOutIn->FadeIn({});
    }
    // The title holds for a moment, then the game comes up through the fade.
    Invoke([] { UIManager::Instance()->SetSceneWithFade<SceneMain>(); }, kWaitSeconds);
}
