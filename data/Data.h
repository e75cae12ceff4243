#pragma once
// The player's lasting state (switches, coins, best score, daily-bonus place, constellation
// progress) and what is derived from the tables at start-up (block shapes, daily rewards,
// constellations). Stored and derived members carry descriptors (see Members); properties
// raise their change events from their setters.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationStarSaveData.h"
#include "core/BlockData.h"
#include "core/GameEnums.h"
#include "data/DailyBonusData.h"
#include "data/DailyBonusReward.h"
#include "data/MemberBinding.h"
#include "engine/Event.h"

class Data {
  public:
    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // Events, in declaration order.
    Event<> eventChangeBest;
    Event<> eventChangeCoin;
    Event<> eventChangeUICoin;
    Event<> eventChangeTutorial;  // also when assigned its current value
    Event<bool> eventChangeBGM;
    Event<bool> eventChangeSFX;
    Event<bool> eventChangeRemoveAD;

    // Properties. Setters do nothing for an equal value (bestScore: for a value not above the
    // current one), except tutorial, which always notifies.
    bool isBGMOn() const { return _isBGMOn; }
    void isBGMOn(bool value);
    bool isSFXOn() const { return _isSFXOn; }
    void isSFXOn(bool value);
    int64_t bestScore() const { return _bestScore; }
    void bestScore(int64_t value);  // reports to the leaderboard before storing
    bool isRemoveAds() const { return _isRemoveAds; }
    void isRemoveAds(bool value);
    int32_t coin() const { return _coin; }
    // Sets the balance (a negative value is 0); goes through AddCoin like every change.
    void coin(int32_t value);
    // The one place the balance changes: saturates at 0 and INT32_MAX, raises
    // eventChangeCoin and asks for a save when it moved. Answers the new balance.
    int32_t AddCoin(int64_t amount);
    // Takes `cost` when the balance covers it; false (and nothing taken) otherwise.
    bool SpendCoin(int32_t cost);
    int32_t uiCoin() const { return _uiCoin; }  // what coin counters show; not stored
    void uiCoin(int32_t value);
    void AddUICoin(int64_t amount);                       // saturating, as AddCoin
    TUTORIAL_TYPE tutorial() const { return _tutorial; }  // not stored
    void tutorial(TUTORIAL_TYPE value);

    // Fields, in declaration order.
    DailyBonusData dailyBonusData;
    std::vector<BlockData> blocks;
    std::vector<DailyBonusReward> dailyBonusRewards;
    ConstellationStarSaveDatas constellationStarSaveDatas;
    std::vector<std::shared_ptr<ConstellationData>> constellationDatas;
    std::shared_ptr<ConstellationData> ingameConstellationData;   // shown by the in-game panel
    std::shared_ptr<ConstellationData> currentConstellationData;  // collects stars

    // The stored and derived members with their descriptors: properties, then fields.
    static const MemberBindings<Data>& Members();

    // Where a new best score is reported (the game service's leaderboard); set by the app.
    static void SetLeaderboardReport(std::function<void(int64_t)> report);

  private:
    bool _isBGMOn = false;
    bool _isSFXOn = false;
    int64_t _bestScore = 0;
    bool _isRemoveAds = false;
    int32_t _coin = 0;
    int32_t _uiCoin = 0;
    TUTORIAL_TYPE _tutorial = TUTORIAL_TYPE::NONE;
};
