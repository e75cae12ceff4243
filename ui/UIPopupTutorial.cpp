#include "ui/UIPopupTutorial.h"

#include <algorithm>
#include <cmath>

#include "board/BoardTemplates.h"
#include "core/ConstData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"

namespace L = GamePopupsLayout;

namespace {
constexpr const char* kEndEvent = "EndTutorialAnimation";

// The cells each step's block must fill.
struct Cells {
    const int32_t (*cells)[2];
    int count;
};
constexpr int32_t kCells01[4][2] = {{2, 4}, {3, 4}, {3, 3}, {4, 3}};
constexpr int32_t kCells02[5][2] = {{3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}};
constexpr int32_t kCells03[4][2] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}};

Cells CellsOf(TUTORIAL_TYPE step) {
    switch (step) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            return {kCells01, 4};
        case TUTORIAL_TYPE::TUTORIAL_02:
            return {kCells02, 5};
        case TUTORIAL_TYPE::TUTORIAL_03:
            return {kCells03, 4};
        default:
            return {nullptr, 0};
    }
}

const char* StateName(TUTORIAL_TYPE step) {
    switch (step) {
        case TUTORIAL_TYPE::TUTORIAL_01:
            return "TUTORIAL_01";
        case TUTORIAL_TYPE::TUTORIAL_02:
            return "TUTORIAL_02";
        case TUTORIAL_TYPE::TUTORIAL_03:
            return "TUTORIAL_03";
        case TUTORIAL_TYPE::TUTORIAL_END:
            return "TUTORIAL_END";
        case TUTORIAL_TYPE::NONE:
            break;
    }
    return "NONE";
}

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
float EaseInOut(float x) {
    return 0.5f - 0.5f * std::cos(Clamp01(x) * 3.14159265f);
}

// The fingertip's move, in seconds of the hint clip.
constexpr float kAppearEnd = 0.35f;
constexpr float kMoveEnd = 1.45f;
constexpr float kReleaseEnd = 1.75f;
constexpr float kFadeEnd = 2.0f;
}  // namespace

UIPopupTutorial::UIPopupTutorial() : PopupBase(std::string(ClassName)) {
    L::FillScreen(this);
    auto* root = AddChild<RectTransform>("Root");
    root->Stretch();
    m_objRoot = root;
    m_imgTrail = root->AddChild<UIImage>("Trail");
    m_imgTrail->SetSprite("particle_dot");
    m_imgTrail->SetSize({70, 70});
    m_imgTrail->additive = true;
    m_imgRing = root->AddChild<UIImage>("Ring");
    m_imgRing->SetSprite("particle_ring");
    m_imgRing->SetSize({150, 150});
    m_imgRing->additive = true;
    m_imgFinger = root->AddChild<UIImage>("Finger");
    m_imgFinger->SetSprite("particle_dot");
    m_imgFinger->SetSize({96, 96});
    m_imgFinger->additive = true;

    auto* textRoot = AddChild<RectTransform>("RootText");
    m_objRootText = textRoot;
    m_imgTextBack = textRoot->AddChild<UIImage>("Back");
    m_imgTextBack->SetSprite("panel_glass");
    m_imgTextBack->type = UIImage::Type::Sliced;
    m_imgTextBack->SetSize({600, 220});
    m_textStart = L::Text(m_imgTextBack, "TextStart", {540, 170}, {0, 0}, 46);

    m_animTutorial = AddChild<Animator>("AnimatorTutorial");
    m_animTutorial->SetTarget(textRoot);
    BuildClips();
    m_animTutorial->onEvent.Add(
        [this](const std::string& e) {
            if (e == kEndEvent) EndTutorialAnimation();
        },
        this);
    m_animTutorial->SetActive(false);
    m_objRoot->SetActive(false);
    m_objRootText->SetActive(false);
}

void UIPopupTutorial::BuildClips() {
    for (TUTORIAL_TYPE step :
         {TUTORIAL_TYPE::TUTORIAL_01, TUTORIAL_TYPE::TUTORIAL_02, TUTORIAL_TYPE::TUTORIAL_03}) {
        m_animTutorial->AddClip(StateName(step), kHintTime)
            .Track([this](float t) { PlaceFinger(t); })
            .AddEvent(kHintTime, kEndEvent);
    }
    auto textAlpha = [this](float a) {
        m_textStart->color.a = a;
        m_imgTextBack->color.a = a;
    };
    m_animTutorial->AddClip("TUTORIAL_END", kEndTime)
        .Scale({{0, {0.8f, 0.8f, 1}}, {0.35f, {1, 1, 1}}}, AnimatorClip::EaseOutBack)
        .Value({{0, 0}, {0.3f, 1}, {kEndTime - 0.4f, 1}, {kEndTime, 0}}, textAlpha)
        .AddEvent(kEndTime, kEndEvent);
}

// Press at the tray, carry to the target, let go with a ripple, fade.
void UIPopupTutorial::PlaceFinger(float t) {
    float move = EaseInOut((t - kAppearEnd) / (kMoveEnd - kAppearEnd));
    Vector2 p = m_from + (m_to - m_from) * move;
    float alpha = t < kAppearEnd ? t / kAppearEnd : 1 - Clamp01((t - kReleaseEnd) / (kFadeEnd - kReleaseEnd));
    float press = t < kAppearEnd ? 1.35f - 0.35f * (t / kAppearEnd) : 1.0f;
    float release = Clamp01((t - kMoveEnd) / (kReleaseEnd - kMoveEnd));
    if (t >= kMoveEnd) press = 1.0f + 0.2f * release;

    m_imgFinger->SetAnchoredPosition(p);
    m_imgFinger->SetLocalScale({press, press, 1});
    m_imgFinger->color = {1.0f, 0.95f, 0.75f, alpha};

    // The trail lags behind while carrying.
    float lag = EaseInOut((t - kAppearEnd - 0.12f) / (kMoveEnd - kAppearEnd));
    m_imgTrail->SetAnchoredPosition(m_from + (m_to - m_from) * lag);
    bool moving = t > kAppearEnd && t < kMoveEnd + 0.1f;
    m_imgTrail->color = {0.75f, 0.85f, 1.0f, moving ? 0.45f * alpha : 0.0f};

    // A ring at the press and at the release.
    float ringIn = Clamp01(t / kAppearEnd);
    float ring = t < kMoveEnd ? ringIn : release;
    float ringAlpha = t < kMoveEnd ? (t < kAppearEnd ? 0.8f * (1 - ringIn) : 0.0f)
                                   : 0.8f * (1 - release);
    m_imgRing->SetAnchoredPosition(t < kMoveEnd ? m_from : m_to);
    float rs = 0.5f + 1.1f * ring;
    m_imgRing->SetLocalScale({rs, rs, 1});
    m_imgRing->color = {1.0f, 0.9f, 0.6f, ringAlpha};
}

Vector2 UIPopupTutorial::WorldToCanvas(Vector3 world) {
    Camera* cam = Camera::main();
    const Canvas* canvas = UIManager::instance ? Canvas::Of(UIManager::instance->transRootPopup())
                                               : nullptr;
    if (!cam || !canvas) return {world.x * 100, world.y * 100};
    return canvas->ScreenToCanvas(cam->WorldToScreenPoint(world).xy());
}

Vector2 UIPopupTutorial::HintStart() {
    // The middle slot sits at the tray's origin.
    return WorldToCanvas(BoardLayout::kTrayPosition);
}

Vector2 UIPopupTutorial::HintTarget(TUTORIAL_TYPE step) {
    Cells c = CellsOf(step);
    if (c.count == 0) return WorldToCanvas(BoardLayout::kBoardCenter);
    float sx = 0, sy = 0;
    for (int i = 0; i < c.count; ++i) {
        sx += static_cast<float>(c.cells[i][0]);
        sy += static_cast<float>(c.cells[i][1]);
    }
    const float gap = ConstData::mapTileGap;
    Vector3 o = BoardLayout::kCellOrigin;
    return WorldToCanvas({o.x + sx / c.count * gap, o.y + sy / c.count * gap, 0});
}

void UIPopupTutorial::OnActivate() {
    Data& data = DataManager::data();
    data.eventChangeTutorial.Remove(this);
    data.eventChangeTutorial.Add([this] { ChangeTutorial(); }, this);
    isPlay = false;
    m_notouchTime = 0;
    ChangeTutorial();
    m_textStart->SetText(TranslateManager::Instance().GetTranslateText("normal042"));
}

void UIPopupTutorial::OnFocus() {
    UIManager* ui = UIManager::Instance();
    ui->SetBackTransparent(0);
    ui->SetBackRaycastTarget(false);
    ui->SetBackParticle(false);
}

void UIPopupTutorial::ChangeTutorial() {
    StopRoutine(m_playInvoke);
    if (DataManager::data().tutorial() == TUTORIAL_TYPE::NONE) {
        m_objRoot->SetActive(false);
        m_objRootText->SetActive(false);
        return;
    }
    if (isEnabled()) m_playInvoke = Invoke([this] { PlayTutorialAnimation(); }, kStartDelay);
}

void UIPopupTutorial::PlayTutorialAnimation() {
    TUTORIAL_TYPE step = DataManager::data().tutorial();
    if (step == TUTORIAL_TYPE::NONE) return;
    isPlay = true;
    m_animTutorial->SetActive(true);
    const bool isEnd = step == TUTORIAL_TYPE::TUTORIAL_END;
    m_objRoot->SetActive(!isEnd);
    m_objRootText->SetActive(isEnd);
    if (isEnd) {
        Vector2 c = WorldToCanvas(BoardLayout::kBoardCenter);
        static_cast<RectTransform*>(m_objRootText)->SetAnchoredPosition(c);
    } else {
        m_from = HintStart();
        m_to = HintTarget(step);
    }
    m_animTutorial->Play(StateName(step), 0);
}

void UIPopupTutorial::Update() {
    const TUTORIAL_TYPE step = DataManager::data().tutorial();
    if (Input::AnyKeyOrTouchHeld() && step != TUTORIAL_TYPE::TUTORIAL_END) {
        EndTutorialAnimation();
        return;
    }
    if (isPlay || step == TUTORIAL_TYPE::NONE) return;
    m_notouchTime += Time::deltaTime;
    if (m_notouchTime > kRepeatTime) PlayTutorialAnimation();
}

void UIPopupTutorial::EndTutorialAnimation() {
    if (isPlay) {
        Data& data = DataManager::data();
        if (data.tutorial() == TUTORIAL_TYPE::TUTORIAL_END) {
            data.tutorial(TUTORIAL_TYPE::NONE);
            UIManager::Instance()->ClosePopup(this);
        } else {
            isPlay = false;
            m_objRoot->SetActive(false);
            m_objRootText->SetActive(false);
            m_animTutorial->SetActive(false);
        }
    }
    m_notouchTime = 0;
}

void UIPopupTutorial::OnDeactivate() {
    DataManager::data().eventChangeTutorial.Remove(this);
    StopRoutine(m_playInvoke);
    isPlay = false;
    m_animTutorial->SetActive(false);
    m_objRoot->SetActive(false);
    m_objRootText->SetActive(false);
}
