/*
 * Pops pooled views, places them over the board and starts their motion. For one drop the
 * reservation comes first, then the score, which uses it up and opens a column, then the
 * announcements, which stack on that column's top. Scores and announcements are direct children of
 * the manager, while coins and stars hang under a separate root, so clearing announcements leaves
 * flights alone. A coin carries its value until it lands, and a star pairs a start report to the
 * constellation manager with a completion.
 */
#include "board/EffectManager.h"

#include <cmath>

#include "board/GameCoinEffect.h"
#include "board/GameExclamationEffect.h"
#include "board/GamePerfectEffect.h"
#include "board/GameScore.h"
#include "board/GameStarEffect.h"
#include "board/SfxHook.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarData.h"
#include "core/IngameData.h"
#include "data/Coins.h"
#include "data/ConstellationMapStarTableData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/SpriteLibrary.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"
#include "util/Tween.h"

namespace {

using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
using COIN_TYPE = TileData::COIN_TYPE;

float PlanarDistance(Vector3 a, Vector3 b) {
    return (a.xy() - b.xy()).Length();
}

template <typename T>
T* Take(Node* root, Vector3 localPosition) {
    T* view = PoolingManager::Instance()->PopItem<T>();
    if (!view) return nullptr;
    Util::Transform::SetParent(view, root, false, localPosition);
    return view;
}

// Half the perfect lettering's height: announcements stay under it.
float PerfectHalfHeight() {
    // The first call's result is kept for the rest of the run, so the sprite must be available by
    // then or 0.6 stays in use.
    static const float half = [] {
        const Sprite* s = SpriteLibrary::Get("exclamation_perfect");
        return s ? s->worldSize().y * 0.5f : 0.6f;
    }();
    return half;
}

}  // namespace

EffectManager::EffectManager() : Node("EffectManager") {
    m_transRootCoin = AddChild<Node>("RootCoin");
}

// Rounds the block's centre up, then clamps the column. With x = 6, minX = 0 and maxX = 1 the half
// is ceil(0.5) = 1, column 7 becomes 5, and the result's x is 5 * 0.78 = 3.9.
Vector3 EffectManager::GetScorePosition(int32_t x, int32_t y, const BlockData& blockData) {
    int32_t half = static_cast<int32_t>(std::ceil((blockData.minX + blockData.maxX) * 0.5f));
    int32_t c = std::clamp(x + half, 2, 5);
    return {c * kTileSize, (y + blockData.maxY) * kTileSize, 0};
}

Vector3 EffectManager::GetTilePosition(const TileData& tileData) {
    return {tileData.x * kTileSize, tileData.y * kTileSize, 0};
}

Vector3 EffectManager::GetStarPosition(const ConstellationMapStarTableData& tableData) {
    return {tableData.x * 0.048f - 1.2f, tableData.y * 0.048f + 3.75f, 0};
}

Vector3 EffectManager::GetBezierPosition(Vector3 from, Vector3 to) {
    float midX = (from.x + to.x) * 0.5f;
    // Picks one half of the horizontal span, then a point in it; min and max order the bounds
    // because the target may lie left of the start.
    float x = Random::Range(0, 2) == 0
                  ? Random::Range(std::min(from.x, midX), std::max(from.x, midX))
                  : Random::Range(std::min(midX, to.x), std::max(midX, to.x));
    float y = from.y + (to.y - from.y) * Random::Range(1.0f / 3.0f, 2.0f / 3.0f);
    return {x, y, 0};
}

void EffectManager::Update() {
    const bool paused = DataManager::ingame().isPause;
    // Acts only on the frame a pause begins, not on each paused frame.
    if (paused && !m_wasPaused) ClearAnnouncements();
    m_wasPaused = paused;
}

void EffectManager::ClearAnnouncements() {
    PoolingManager* pool = PoolingManager::Instance();
    // Pushing reparents the view, so walk from the end.
    for (size_t i = childCount(); i-- > 0;) {
        Node* child = GetChild(i);
        if (!child->activeSelf()) continue;
        if (auto* score = dynamic_cast<GameScore*>(child)) {
            // Stops the rise or fade before the push, so its completion callback cannot push the
            // same view a second time.
            score->StopAllRoutines();
            pool->PushItem(score);
        } else if (auto* line = dynamic_cast<GameExclamationEffect*>(child)) {
            line->StopAllRoutines();
            pool->PushItem(line);
        } else if (auto* perfect = dynamic_cast<GamePerfectEffect*>(child)) {
            perfect->Close();
        }
    }
    m_stackOpen = false;
}

void EffectManager::ReserveAnnouncements(int32_t count, bool perfect) {
    m_reserve = std::max(count, 0);
    m_reservePerfect = perfect;
}

void EffectManager::ShowScore(int32_t x, int32_t y, const BlockData& blockData, int64_t score) {
    Vector3 p = GetScorePosition(x, y, blockData);
    auto* view = Take<GameScore>(this, p);
    const int32_t reserve = m_reserve;
    const bool perfect = m_reservePerfect;
    // Used up before the null test, so a reservation does not carry over to the next drop's score.
    m_reserve = 0;
    m_reservePerfect = false;
    if (!view) return;
    // The text has to be set before Height, which measures it.
    view->SetScoreText(score);
    const float h = view->Height();
    // The whole column must end its rise under the limit: the board's top, or the perfect
    // burst's foot.
    float column = h + reserve * (GameExclamationEffect::MaxHeight() + kStackGap);
    float limit = perfect ? kPerfectPosition.y - PerfectHalfHeight() : kBoardTop;
    // Works back from the limit to the highest starting centre. With a limit of 5.85, a height of
    // 0.6 and nothing reserved this is 5.85 - 1.56 - 0.6 + 0.3 = 3.99, and after the rise the top
    // edge is at 3.99 + 1.56 + 0.3 = 5.85.
    float highest = limit - GameScore::kRise - column + h * 0.5f;
    // The floor of 0 wins over the limit, so a tall column starts no lower than the bottom row's
    // centre.
    p.y = std::max(std::min(p.y, highest), 0.0f);
    view->SetLocalPosition(p);
    view->ShowScore(score);
    m_stackOpen = true;
    m_stackTop = p.y + h * 0.5f;
}

Vector3 EffectManager::NextInStack(Vector3 requested, float height) {
    if (!m_stackOpen) return requested;
    Vector3 p = requested;
    p.y = m_stackTop + kStackGap + height * 0.5f;
    m_stackTop = p.y + height * 0.5f;
    return p;
}

void EffectManager::ShowExclamation(int32_t x, int32_t y, const BlockData& blockData, int32_t count,
                                    EXCLAMATION_TYPE type) {
    auto* view = Take<GameExclamationEffect>(this, GetScorePosition(x, y + 1, blockData));
    if (!view) return;
    view->SetLocalPosition(
        NextInStack(GetScorePosition(x, y + 1, blockData), view->HeightFor(type, count)));
    if (type == EXCLAMATION_TYPE::REMOVE_LINE)
        view->ShowRemoveLine(count);
    else if (type == EXCLAMATION_TYPE::EDGE)
        view->ShowEdge();
    else
        view->ShowCombo(count);
}

void EffectManager::ShowExclamationEffect(int32_t x, int32_t y, const BlockData& blockData,
                                          int32_t count, EXCLAMATION_TYPE type) {
    switch (type) {
        case EXCLAMATION_TYPE::REMOVE_LINE:
        case EXCLAMATION_TYPE::EDGE:
        case EXCLAMATION_TYPE::COMBO:
            ShowExclamation(x, y, blockData, count, type);
            break;
        case EXCLAMATION_TYPE::PERFECT:
            ShowPerfect();
            break;
        default:
            break;
    }
}

void EffectManager::ShowCombo(int32_t x, int32_t y, const BlockData& blockData, int32_t count) {
    ShowExclamation(x, y, blockData, count, EXCLAMATION_TYPE::COMBO);
}

void EffectManager::ShowPerfect() {
    // The view starts its animation in its own OnEnable, so no further call is needed here.
    Take<GamePerfectEffect>(this, kPerfectPosition);
}

void EffectManager::ShowCoinEffect(std::span<TileData* const> coinTile) {
    for (const TileData* tile : coinTile)
        if (tile) SendCoin(*tile);
}

// The target must be set, which SendCoin checks first. The icon's world position is converted to
// the frame the coins fly in.
Vector3 EffectManager::CoinTarget() const {
    Vector3 t = m_transRootCoin->InverseTransformPoint(m_transTargetCoin.get()->position());
    t.z = 0;
    return t;
}

void EffectManager::SendCoin(const TileData& tileData) {
    // The cell is cleared right after the coins leave, so the value travels with the coin.
    int32_t value = tileData.coinType == COIN_TYPE::THREE ? 3
                    : tileData.coinType == COIN_TYPE::ONE ? 1
                                                          : 0;
    if (value == 0) return;
    // Cleared only after the type test above, so an uncredited coin still flies.
    if (!m_isCreditCoins) value = 0;
    Vector3 start{tileData.x * kTileSize, tileData.y * kTileSize, 0};
    // Off screen nothing can fly; the displayed count must not fall behind the balance.
    auto* coin =
        m_transRootCoin->isEnabled() ? Take<GameCoinEffect>(m_transRootCoin, start) : nullptr;
    if (!coin) {
        Data& data = DataManager::data();
        if (value != 0) data.uiCoin(Coins::Add(data.uiCoin(), value));
        return;
    }
    coin->SetCoin(tileData.coinType);
    coin->SetPendingValue(value);
    if (!m_transTargetCoin) {
        Debug::LogWarning("EffectManager: no coin target, the coin lands at once");
        LandCoin(coin);
        return;
    }
    Vector3 target = CoinTarget();
    // The time comes from the straight distance, and the scale and the curve share it so that they
    // end together: 6 units at speed 10 take 0.6 seconds.
    float t = PlanarDistance(start, target) / kCoinSpeed;
    coin->StartRoutine(
        Util::Tween::TweenScale(coin, Vector3::one(), kCoinEndScale, t, EASING_TYPE::linear));
    coin->StartRoutine(coin->MoveAlong(start, GetBezierPosition(start, target), target, t,
                                       [this, coin] { LandCoin(coin); }));
}

void EffectManager::LandCoin(GameCoinEffect* coin) {
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::GET_COIN);
    // The value is taken off the coin before the push, so the coin goes back to the pool owing
    // nothing.
    if (int32_t value = coin->TakePendingValue()) {
        Data& data = DataManager::data();
        data.uiCoin(Coins::Add(data.uiCoin(), value));
    }
    PoolingManager::Instance()->PushItem(coin);
}

void EffectManager::ShowStarEffect(std::span<const StarEffectPosData> listStarEffectData) {
    for (size_t i = 0; i < listStarEffectData.size(); ++i) {
        const StarEffectPosData& e = listStarEffectData[i];
        if (!e.tileData) continue;
        // Each star gets its own routine, so they fly side by side. SendStar takes the tile by
        // value, so later changes to the cell do not reach it, but starData is a pointer and must
        // outlive the flight.
        StartRoutine(SendStar(*e.tileData, e.starData, i + 1 == listStarEffectData.size()));
    }
}

Routine EffectManager::SendStar(TileData tileData, ConstellationStarData* starData, bool) {
    // Without a constellation star (every constellation done) there is nothing to light.
    if (!starData || !starData->tableData) co_return;
    ConstellationManager& constellation = ConstellationManager::Instance();
    // Counts the star as in flight. From here each way out has to end in EffectComplete, which is
    // why a failed pop reports at once.
    constellation.SendEffect();
    Vector3 start = GetTilePosition(tileData);
    auto* star = Take<GameStarEffect>(m_transRootCoin, start);
    if (!star) {
        constellation.EffectComplete(starData, false);
        co_return;
    }
    star->SetStarData(starData);
    Vector3 rise = start + Vector3{0, kStarRise, 0};
    Vector3 target = m_transRootCoin->InverseTransformPoint(GetStarPosition(*starData->tableData));
    target.z = 0;

    star->StartRoutine(
        Util::Move::MoveByTime(star, start, rise, false, kStarRiseTime, EASING_TYPE::linear));
    // The rise runs beside this tween for the same 0.5 seconds, so awaiting the tween covers both.
    co_await Util::Tween::TweenScale(star, Vector3::one(), Vector3{2, 2, 2}, kStarRiseTime,
                                     EASING_TYPE::linear);
    co_await WaitSeconds{kStarHold};

    float speed = Random::Range(kStarSpeedMin, kStarSpeedMax);
    float t = Vector3::Distance(rise, target) / speed;
    float s = starData->tableData->IsBig() ? 0.5f : 0.25f;
    star->StartRoutine(Util::Tween::TweenScale(star, Vector3{2, 2, 2}, Vector3{s, s, 0}, t,
                                               EASING_TYPE::easeInCubic));
    co_await Util::Move::MoveByTime(star, rise, target, false, t, EASING_TYPE::linear);

    // Back to the pool first, so the star does not report the landing a second time.
    ConstellationStarData* landed = star->TakeStarData();
    PoolingManager::Instance()->PushItem(star);
    constellation.EffectComplete(landed, false);
    SfxHook::PlaySFX(SfxHook::SFX_TYPE::GET_STAR);
}
