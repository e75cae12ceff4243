#pragma once
// The short-lived effects of a placement above the board: the score pop-up, the line, edge
// and combo announcements, the perfect burst, and the coins and stars that fly from cleared
// tiles to the coin counter and the constellation panel. Every effect is a pooled view that
// animates itself and returns to the pool. It only draws, except that a landing coin raises
// the displayed coin count and a landing star reports to the constellation manager.
//
// Its own origin, and that of the flying-coin root, is the centre of board cell (0, 0).
#include <cstdint>
#include <span>

#include "core/BlockData.h"
#include "core/BoardViews.h"
#include "core/GameEnums.h"
#include "core/StarEffectPosData.h"
#include "core/TileData.h"
#include "engine/Node.h"

class ConstellationStarData;
struct ConstellationMapStarTableData;
class GameCoinEffect;

class EffectManager : public Node, public IEffectView {
  public:
    static constexpr float kTileSize = 0.78f;
    // Where the perfect burst stands over the board (in the manager's frame).
    static constexpr Vector3 kPerfectPosition{2.73f, 3.98f, 0};
    static constexpr float kCoinSpeed = 10.0f;
    static constexpr Vector3 kCoinEndScale{0.7f, 0.7f, 0};
    static constexpr float kStarRise = 0.5f;
    static constexpr float kStarRiseTime = 0.5f;
    static constexpr float kStarHold = 0.5f;
    static constexpr float kStarSpeedMin = 13.0f;
    static constexpr float kStarSpeedMax = 20.0f;

    // Draw order above the board's tiles and the held block.
    static constexpr int32_t kOrderScore = 70;
    static constexpr int32_t kOrderExclamation = 72;
    static constexpr int32_t kOrderPerfect = 75;
    static constexpr int32_t kOrderFlying = 80;

    // Builds the flying-coin root as a child at the manager's origin.
    EffectManager();

    // The coin icon that coins fly to (set by the scene; coins land at once without one).
    NodeRef m_transTargetCoin;
    // Whether landing coins raise the displayed count; a watched replay's coins only fly.
    bool m_isCreditCoins = true;
    // Parent of flying coins and stars.
    Node* m_transRootCoin = nullptr;

    // The announcements of one drop stand in one column, each above the one before with a
    // gap, never over each other, and low enough that they end their rise inside the board
    // (under the perfect burst when there is one). The score pop-up opens the drop's column;
    // the game flow says first how many announcements will follow it.
    static constexpr float kStackGap = 0.06f;
    static constexpr float kBoardTop = 7.5f * kTileSize;  // the board's top edge
    void ReserveAnnouncements(int32_t count, bool perfect) override;
    float stackTop() const { return m_stackTop; }

    // Ends the score pop-ups, announcements and perfect bursts at once (a popup paused the
    // game: they must not hang behind it). Flying coins and stars go on: they carry counts.
    void ClearAnnouncements();

    void ShowScore(int32_t x, int32_t y, const BlockData& blockData, int64_t score) override;
    void ShowExclamationEffect(int32_t x, int32_t y, const BlockData& blockData, int32_t count,
                               EXCLAMATION_TYPE type) override;
    void ShowCombo(int32_t x, int32_t y, const BlockData& blockData, int32_t count) override;
    void ShowPerfect();
    void ShowCoinEffect(std::span<TileData* const> coinTile) override;
    void SendCoin(const TileData& tileData);
    void ShowStarEffect(std::span<const StarEffectPosData> listStarEffectData) override;
    Routine SendStar(TileData tileData, ConstellationStarData* starData, bool isLast);

    // Over the block's middle column, kept two columns away from the board's sides, at the
    // height of its top row.
    static Vector3 GetScorePosition(int32_t x, int32_t y, const BlockData& blockData);
    static Vector3 GetTilePosition(const TileData& tileData);
    // World position of a star of the in-game constellation panel.
    static Vector3 GetStarPosition(const ConstellationMapStarTableData& tableData);
    // The control point of a coin's curve from -> to.
    static Vector3 GetBezierPosition(Vector3 from, Vector3 to);

  protected:
    void Update() override;

  private:
    // Where the next announcement of the drop goes: over the column's top.
    Vector3 NextInStack(Vector3 requested, float height);

    Vector3 CoinTarget() const;
    int32_t m_reserve = 0;
    bool m_reservePerfect = false;
    bool m_stackOpen = false;
    bool m_wasPaused = false;
    float m_stackTop = 0;
    void LandCoin(GameCoinEffect* coin);
    void ShowExclamation(int32_t x, int32_t y, const BlockData& blockData, int32_t count,
                         EXCLAMATION_TYPE type);
};
