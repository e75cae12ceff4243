/*
 * Moves one coin along a three-point curve, one step per frame, and keeps the amount it owes until
 * someone takes it. Landing and OnDisable both take it through TakePendingValue, which zeroes it,
 * so the amount is paid once.
 */
#include "ui/UICoinItem.h"

#include <utility>

#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Time.h"
#include "util/Tween.h"

UICoinItem::UICoinItem() : UIImage("UICoinItem") {
    m_arrayMove = Util::Move::MakeBezierArray({Vector3::zero(), Vector3::zero(), Vector3::zero()});
}

int32_t UICoinItem::TakePendingValue() {
    return std::exchange(m_pendingValue, 0);
}

Routine UICoinItem::MoveAlong(Vector3 from, Vector3 control, Vector3 to, float moveTime,
                              Arrive onArrive, Node* owner) {
    auto& level0 = m_arrayMove[0];
    level0[0] = from;
    level0[1] = control;
    level0[2] = to;
    SetLocalPosition(from);
    float p = 0;
    do {
        p = Util::Tween::Advance(p, Time::deltaTime, moveTime);
        SetLocalPosition(Util::Move::EvaluateBezier(m_arrayMove, p));
        co_await NextFrame{};
    } while (p < 1);
    SetLocalPosition(m_arrayMove.back()[0]);
    // Comes last because the callback may return this coin to the pool.
    if (onArrive) onArrive(owner, this);
}

void UICoinItem::OnDisable() {
    UIImage::OnDisable();
    // Zero means the landing has already paid.
    if (int32_t owed = TakePendingValue()) {
        Data& data = DataManager::data();
        data.AddUICoin(owed);
    }
}
