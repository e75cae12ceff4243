/*
 * Shows the points of a placement as a pooled text that chains its motion by callbacks: the rise
 * ends in the fade, and the fade ends in the pool.
 */
#include "board/GameScore.h"

#include <fmt/format.h>

#include "engine/TextMesh.h"
#include "ui/TranslateManager.h"
#include "util/Move.h"
#include "util/NumberFormat.h"
#include "util/PoolingManager.h"
#include "util/Tween.h"

namespace {
using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
constexpr Color kShown = Color::white();
constexpr Color kGone{1, 1, 1, 0};
}  // namespace

void GameScore::SetScoreText(int64_t score) {
    if (!m_textScore) return;
    // Formatted in place: a pop-up per placement should not touch the heap.
    char buf[NumberFormat::kMaxLength + 1];
    buf[0] = '+';
    // The number goes in after the plus sign, so 120 gives n = 3 and a text of 4 characters.
    const size_t n = TranslateManager::Instance().WriteNumber(score, buf + 1).size();
    m_textScore->SetText(std::string_view(buf, n + 1));
}

float GameScore::Height() const {
    return m_textScore ? m_textScore->GetHeight() * m_textScore->localScale().y : 0.0f;
}

// Set the position before this call, because the rise starts from it. Old routines are stopped and
// the colour reset, since the last fade left the text transparent.
void GameScore::ShowScore(int64_t score) {
    StopAllRoutines();
    SetScoreText(score);
    if (m_textScore) m_textScore->color = kShown;
    Vector3 from = localPosition();
    StartRoutine(Util::Move::MoveByTime(this, from, from + Vector3{0, kRise, 0}, false, kRiseTime,
                                        EASING_TYPE::easeOutCubic, [this] { FadeIn(); }));
}

void GameScore::FadeIn() {
    StartRoutine(Util::Tween::TweenColor(
        kShown, kGone, kFadeTime, EASING_TYPE::easeOutCubic,
        [this] { PoolingManager::Instance()->PushItem(this); },
        [this](Color c) {
            if (m_textScore) m_textScore->color = c;
        }));
}
