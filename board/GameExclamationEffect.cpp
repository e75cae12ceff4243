/*
 * Each announcement stops the routines of the one before, restores full opacity, sets up its
 * lettering and starts Rise from the node's current local position, so the caller has to place the
 * node first. The end of the rise starts FadeIn, and the end of the fade hands the node back to
 * the pool. HeightFor and MaxHeight only measure and show nothing.
 */
#include "board/GameExclamationEffect.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/DrawList.h"
#include "engine/SpriteLibrary.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "util/Move.h"
#include "util/PoolingManager.h"
#include "util/Tween.h"

namespace {
using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
constexpr Color kShown = Color::white();
constexpr Color kGone{1, 1, 1, 0};
}  // namespace

void GameExclamationEffect::SetColor(Color c) {
    if (m_spriteRenderEffect) m_spriteRenderEffect->color = c;
    if (m_textMesh) m_textMesh->color = c;
}

void GameExclamationEffect::ShowSprite(const Sprite* sprite) {
    StopAllRoutines();
    SetColor(kShown);
    // A reused node may come from a combo, which leaves the number on and the lettering shifted to
    // the right; both are undone here.
    if (m_textMeshRenderer) m_textMeshRenderer->SetActive(false);
    if (m_spriteRenderEffect) {
        m_spriteRenderEffect->SetLocalPosition(Vector3::zero());
        m_spriteRenderEffect->SetSprite(sprite);
    }
    Rise();
}

float GameExclamationEffect::HeightFor(EXCLAMATION_TYPE type, int32_t count) const {
    const Sprite* sprite = m_spriteCombo;
    // Counts are clamped to 1..5 and then made an index: 0 and 1 give 0, 3 gives 2, 9 gives 4.
    if (type == EXCLAMATION_TYPE::REMOVE_LINE)
        sprite = m_arrayLineExclamtion[static_cast<size_t>(std::clamp(count, 1, 5) - 1)];
    else if (type == EXCLAMATION_TYPE::EDGE)
        sprite = m_spriteEdge;
    float h = sprite ? sprite->worldSize().y : 0.0f;
    if (type == EXCLAMATION_TYPE::COMBO && m_textMesh) h = std::max(h, m_textMesh->GetHeight());
    return h;
}

float GameExclamationEffect::MaxHeight() {
    // The lambda runs on the first call only and its result is kept, so the sprites must be
    // obtainable by then to count.
    static const float height = [] {
        float h = 0;
        for (const char* name :
             {"exclamation_line_1", "exclamation_line_2", "exclamation_line_3",
              "exclamation_line_4", "exclamation_line_5", "exclamation_edge", "exclamation_combo"})
            if (const Sprite* s = SpriteLibrary::Get(name)) h = std::max(h, s->worldSize().y);
        // The combo number, as the template sets it, may stand taller than any lettering.
        TextMesh number("Measure");
        number.SetCharacterSize(kNumberEm * 10.0f / TextMesh::kDefaultFontSize);
        number.SetFontStyle(FontStyle::Bold);
        number.SetText("8");
        h = std::max(h, number.GetHeight());
        return h > 0 ? h : 1.0f;
    }();
    return height;
}

void GameExclamationEffect::ShowRemoveLine(int32_t lineCount) {
    // A placement that clears no line is never announced; show the one-line lettering rather
    // than index outside the set if it ever is.
    size_t i = static_cast<size_t>(std::clamp(lineCount, 1, 5) - 1);
    ShowSprite(m_arrayLineExclamtion[i]);
}

void GameExclamationEffect::ShowEdge() {
    ShowSprite(m_spriteEdge);
}

void GameExclamationEffect::ShowCombo(int32_t combo) {
    StopAllRoutines();
    SetColor(kShown);
    if (m_textMeshRenderer) m_textMeshRenderer->SetActive(true);
    if (m_spriteRenderEffect) m_spriteRenderEffect->SetSprite(m_spriteCombo);
    if (m_textMesh) {
        char buf[16];
        // format_to_n adds no terminator, so the length comes from the end pointer. An int32_t
        // needs at most 11 characters.
        auto end = fmt::format_to_n(buf, sizeof buf, "{0}", combo).out;
        m_textMesh->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
        // Number left, lettering right, kComboGap apart around the centre.
        float spriteWidth = m_spriteCombo ? m_spriteCombo->worldSize().x : 0.0f;
        float numberWidth = m_textMesh->GetWidth() * m_textMesh->localScale().x;
        // Each part moves by half the other's width plus half the gap. With lettering 2 wide and a
        // number 0.5 wide, both anchored at their centres, the number sits at -1.025 and the
        // lettering at 0.275; their facing edges are then at -0.775 and -0.725, 0.05 apart.
        m_textMesh->SetLocalPosition({-(spriteWidth * 0.5f + kComboGap * 0.5f), 0, 0});
        if (m_spriteRenderEffect)
            m_spriteRenderEffect->SetLocalPosition({numberWidth * 0.5f + kComboGap * 0.5f, 0, 0});
    }
    Rise();
}

void GameExclamationEffect::Rise() {
    Vector3 from = localPosition();
    StartRoutine(Util::Move::MoveByTime(this, from, from + Vector3{0, kRise, 0}, false, kRiseTime,
                                        EASING_TYPE::easeOutCubic, [this] { FadeIn(); }));
}

void GameExclamationEffect::FadeIn() {
    StartRoutine(Util::Tween::TweenColor(
        kShown, kGone, kFadeTime, EASING_TYPE::easeOutCubic,
        [this] { PoolingManager::Instance()->PushItem(this); }, [this](Color c) { SetColor(c); }));
}
