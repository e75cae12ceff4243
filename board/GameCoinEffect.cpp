/*
 * The flight and the coins it owes are kept apart: MoveAlong only moves the node, and the value
 * stays pending until it is taken. TakePendingValue empties the field as it reads, so the first
 * caller gets the coins and a later one gets 0.
 */
#include "board/GameCoinEffect.h"

#include <utility>

#include "data/Coins.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "util/Tween.h"

GameCoinEffect::GameCoinEffect() : Node("GameCoinEffect") {
    m_arrayMove = Util::Move::MakeBezierArray({Vector3::zero(), Vector3::zero(), Vector3::zero()});
}

void GameCoinEffect::SetCoin(COIN_TYPE type) {
    m_coinType = type;
    // A negative value would turn into a huge size_t, so the one upper bound rejects both ends and
    // shows no coin.
    size_t i = static_cast<size_t>(type);
    if (m_spriteRendererCoin)
        m_spriteRendererCoin->SetSprite(i < m_arraySpriteCoin.size() ? m_arraySpriteCoin[i]
                                                                     : nullptr);
}

int32_t GameCoinEffect::TakePendingValue() {
    return std::exchange(m_pendingValue, 0);
}

Routine GameCoinEffect::MoveAlong(Vector3 from, Vector3 control, Vector3 to, float moveTime,
                                  Util::OnComplete onArrive) {
    // Overwrites the coin's only curve, so one coin must not run two flights at once.
    auto& level0 = m_arrayMove[0];
    level0[0] = from;
    level0[1] = control;
    level0[2] = to;
    SetLocalPosition(from);
    float p = 0;
    // The step comes before the test, so even the shortest flight waits one frame before onArrive.
    do {
        p = Util::Tween::Advance(p, Time::deltaTime, moveTime);
        SetLocalPosition(Util::Move::EvaluateBezier(m_arrayMove, p));
        co_await NextFrame{};
    } while (p < 1);
    SetLocalPosition(m_arrayMove.back()[0]);
    if (onArrive) onArrive();
}

void GameCoinEffect::OnDisable() {
    if (int32_t owed = TakePendingValue()) {
        Data& data = DataManager::data();
        data.uiCoin(Coins::Add(data.uiCoin(), owed));
    }
}
