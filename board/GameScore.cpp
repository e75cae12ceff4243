/*
 * ShowScore stops any earlier run and rises from the node's current local position, so the caller
 * places the node first. The end of the rise starts FadeIn, and the end of the fade returns the
 * node to the pool.
 */
#include "board/GameScore.h"

#include <fmt/format.h>

#include "engine/TextMesh.h"
#include "util/Move.h"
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
    char buf[32];
    // An int64_t takes at most 20 characters, so with the plus sign the text fits the buffer.
    auto end = fmt::format_to_n(buf, sizeof buf, "+{0}", score).out;
    m_textScore->SetText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

float GameScore::Height() const {
    return m_textScore ? m_textScore->GetHeight() * m_textScore->localScale().y : 0.0f;
}

void GameScore::ShowScore(int64_t score) {
    StopAllRoutines();
    SetScoreText(score);
    // A finished fade leaves the text at alpha 0, which a reused pop-up must undo.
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
