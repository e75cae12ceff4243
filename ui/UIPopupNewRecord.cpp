/*
 * Celebrates a new best score for a set time, then hands over to the result popup. Activation
 * fills in the score and starts the closing timer; halfway through the opening clip an animation
 * event starts the routine that switches the spark emitters on one after another. When the timer
 * has closed the popup, the end of the closing animation opens UIPopupResult. Update keeps the
 * burst turning meanwhile.
 */
#include "ui/UIPopupNewRecord.h"

#include <fmt/format.h>

#include "core/IngameData.h"
#include "data/DataManager.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteLibrary.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupResult.h"

namespace L = GamePopupsLayout;

namespace {
constexpr const char* kShowParticleEvent = "ShowParticle";

struct SparkSpot {
    Vector2 position;
    Color color;
};
constexpr SparkSpot kSparks[] = {
    {{0, 40}, {1.0f, 0.9f, 0.55f, 1}},      {{-220, 120}, {0.75f, 0.85f, 1.0f, 1}},
    {{220, 120}, {1.0f, 0.7f, 0.85f, 1}},   {{-160, -150}, {1.0f, 0.9f, 0.55f, 1}},
    {{160, -150}, {0.75f, 0.85f, 1.0f, 1}},
};
}  // namespace

UIPopupNewRecord::UIPopupNewRecord() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_imgBurst = AddChild<UIImage>("Burst");
    m_imgBurst->SetSprite("perfect_burst");
    m_imgBurst->SetSize({640, 640});
    m_imgBurst->SetAnchoredPosition({0, 30});
    m_imgBurst->color = {1, 1, 1, 0.85f};

    auto* ribbon = AddChild<UIImage>("Ribbon");
    ribbon->SetSprite("ribbon");
    ribbon->SetSize({640, 170});
    ribbon->SetAnchoredPosition({0, 60});
    m_textNewRecord =
        L::Text(ribbon, "TextNewRecord", {470, 84}, {0, 10}, 56, L::kTextColor, false);

    m_textScore = L::Text(this, "TextScore", {560, 110}, {0, -80}, 96, L::kGoldColor, false);

    for (const SparkSpot& spot : kSparks) {
        auto* p = AddChild<ParticleSystem>("Particle" + std::to_string(m_arrayParticle.size()));
        p->space = DrawSpace::UI;
        p->sprite = SpriteLibrary::Get("particle_spark");
        p->count = 18;
        p->lifetimeMin = 0.6f;
        p->lifetimeMax = 1.1f;
        p->speedMin = 120;
        p->speedMax = 320;
        p->gravity = 220;
        p->startSize = 34;
        p->endSize = 6;
        p->startColor = spot.color;
        // Same colour with zero alpha, so a spark fades out without changing its hue.
        p->endColor = {spot.color.r, spot.color.g, spot.color.b, 0};
        p->additive = true;
        p->useUnscaledTime = true;
        p->SetLocalPosition({spot.position.x, spot.position.y, 0});
        // Emitters start switched off; ShowParticleRoutine turns them on in the order of kSparks.
        p->SetActive(false);
        m_arrayParticle.push_back(p);
    }

    // The open clip with the sparks' cue; the same pop as every popup, a little larger.
    const float t = kOpenTime;
    // Full opacity comes at 60 percent of the open time, before the scale settles, and the sparks
    // are cued at 50 percent. The clip's last event reports the opening as complete.
    m_anim->AddClip("PopupOpen", t)
        .Scale({{0, {0.6f, 0.6f, 1}}, {t, {1, 1, 1}}}, AnimatorClip::EaseOutBack)
        .Value(
            {{0, 0}, {t * 0.6f, 1}}, [this](float a) { groupAlpha = a; },
            AnimatorClip::EaseOutCubic)
        .AddEvent(t * 0.5f, kShowParticleEvent)
        .AddEvent(t, "OnCompleteOpenAniamtion");
}

void UIPopupNewRecord::OnActivate() {
    GamePopupsSound::PlaySFX(SoundManager::SFX_TYPE::NEW_RECORD);
    // Switched off again, so that a repeated showing can play the sparks from the start.
    for (Node* p : m_arrayParticle) p->SetActive(false);
    // A timer left from an earlier showing would close this one too soon. The new one counts from
    // activation, so kShowTime includes the opening animation.
    StopRoutine(m_closeInvoke);
    m_closeInvoke = Invoke([this] { Close(); }, kShowTime);
    m_textNewRecord->SetText(TranslateManager::Instance().GetTranslateText("normal005"));
    m_textScore->SetText(TranslateManager::Instance().FormatNumber(DataManager::ingame().score));
    m_imgBurst->SetLocalEulerAngles({0, 0, 0});
    PopupBaseAnimation::OnActivate();
}

void UIPopupNewRecord::OnAnimationEvent(const std::string& name) {
    if (name == kShowParticleEvent) ShowParticle();
}

void UIPopupNewRecord::ShowParticle() {
    // Stops a sequence still under way, so two never switch the same emitters.
    StopRoutine(m_particleRoutine);
    m_particleRoutine = StartRoutine(ShowParticleRoutine());
}

Routine UIPopupNewRecord::ShowParticleRoutine() {
    for (size_t i = 0; i < m_arrayParticle.size(); ++i) {
        // The first emitter starts at once and each later one an interval after the one before, so
        // the fifth follows after four intervals.
        if (i > 0) co_await WaitSeconds{kParticleInterval};
        m_arrayParticle[i]->SetActive(true);
    }
}

void UIPopupNewRecord::Update() {
    Vector3 e = m_imgBurst->localEulerAngles();
    e.z -= kBurstSpeed * Time::unscaledDeltaTime;
    // The angle runs downwards and wraps by a full turn, -361 becoming -1, which looks the same
    // and keeps the value from growing without limit.
    if (e.z < -360) e.z += 360;
    m_imgBurst->SetLocalEulerAngles(e);
}

void UIPopupNewRecord::OnCompleteCloseAniamtion() {
    // The result popup is opened first, before the base class finishes its own closing work.
    UIManager::Instance()->OpenPopup<UIPopupResult>();
    PopupBaseAnimation::OnCompleteCloseAniamtion();
}
