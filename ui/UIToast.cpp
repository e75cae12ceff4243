#include "ui/UIToast.h"

#include <string>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "util/Tween.h"

namespace {
constexpr Vector2 kSize{560, 64};
constexpr Color kBack{0.04f, 0.06f, 0.16f, 0.92f};
}  // namespace

UIToast::UIToast() : RectTransform("UIToast") {
    SetSize(kSize);
    m_back = AddChild<UIImage>("Back");
    m_back->SetSprite("panel_glass");
    m_back->type = UIImage::Type::Sliced;
    m_back->SetSize(kSize);
    m_back->color = kBack;
    m_text = GamePopupsLayout::Text(this, "Text", {kSize.x - 40, kSize.y - 12}, {0, 0}, 28,
                                    GamePopupsLayout::kTextColor, false);
    SetActive(false);
}

void UIToast::Show(std::string_view text) {
    m_text->SetText(text);
    SetAlpha(1);
    SetActive(true);
    StopRoutine(m_routine);
    m_routine = StartRoutine(Play());
}

void UIToast::OnDisable() {
    m_routine = RoutineHandle();
}

Routine UIToast::Play() {
    co_await WaitSecondsRealtime{kHoldTime};
    co_await Util::Tween::TweenFloat(1, 0, kFadeTime, true, Util::EasingCurve::EASING_TYPE::linear,
                                     nullptr, [this](float a) { SetAlpha(a); });
    SetActive(false);
}

void UIToast::SetAlpha(float a) {
    m_back->color.a = kBack.a * a;
    m_text->color.a = a;
}
