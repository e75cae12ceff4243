#pragma once
// One coin flying from a cleared tile to the coin counter along a quadratic curve. The coin
// carries its value until it lands; a flight cut short (the scene goes away) still hands its
// value to the displayed coin count, so that count never falls behind the balance.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/TileData.h"
#include "engine/Node.h"
#include "util/Move.h"
#include "util/TweenTypes.h"

class SpriteRenderer;
struct Sprite;

class GameCoinEffect : public Node {
  public:
    using COIN_TYPE = TileData::COIN_TYPE;
    static constexpr std::string_view kClassName = "GameCoinEffect";

    GameCoinEffect();

    // Set by the template; sprites by COIN_TYPE.
    SpriteRenderer* m_spriteRendererCoin = nullptr;
    std::array<const Sprite*, 3> m_arraySpriteCoin{};

    void SetCoin(COIN_TYPE type);
    COIN_TYPE coinType() const { return m_coinType; }

    // Flies along from -> control -> to (local positions) in moveTime seconds, linearly in
    // time, then calls onArrive; the steps are those of the by-time Bezier move. The curve
    // lives with the pooled coin, so a flight allocates nothing.
    Routine MoveAlong(Vector3 from, Vector3 control, Vector3 to, float moveTime,
                      Util::OnComplete onArrive);

    // The coins the displayed count still owes for this flight (1 or 3), and taking them.
    int32_t pendingValue() const { return m_pendingValue; }
    void SetPendingValue(int32_t value) { m_pendingValue = value; }
    int32_t TakePendingValue();

  protected:
    void OnDisable() override;

  private:
    COIN_TYPE m_coinType = COIN_TYPE::NONE;
    int32_t m_pendingValue = 0;
    Util::BezierArray m_arrayMove;
};
