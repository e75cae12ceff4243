#pragma once
// The live game: board, tray, state, score and counters, with the state and score change
// notifications. One instance lives for the whole run (DataManager::ingame).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/ConstData.h"
#include "core/GameEnums.h"
#include "core/ReplayData.h"
#include "core/RuleRandom.h"
#include "core/SlotData.h"
#include "core/TileData.h"
#include "engine/Event.h"

class IngameData {
  public:
    using MapDatas = std::array<std::array<TileData, ConstData::mapLength>, ConstData::mapLength>;
    using SlotDatas = std::array<std::shared_ptr<SlotData>, ConstData::blockCount>;

    IngameData();
    IngameData(const IngameData&) = delete;
    IngameData& operator=(const IngameData&) = delete;

    // Back to the content of a new record; subscribers stay.
    void Reset();

    // Stores the state and, for NEW_GAME to END, the matching saved state; then notifies.
    void SetState(GAME_STATE newState);
    // Recomputes saveState from state without notifying.
    void SetSaveState();
    void SetScore(int32_t newScore);
    void AddScore(int64_t addScore);

    // The saved state a state implies; TUTORIAL keeps `current`.
    static SAVE_GAME_STATE SaveStateFor(GAME_STATE s, SAVE_GAME_STATE current);

    // Where the running score is reported (the game service's leaderboard); set by the app.
    static void SetScoreReport(std::function<void(int64_t)> report);

    // Board access by [x, y]; callers keep x and y on the board.
    TileData& Tile(int32_t x, int32_t y) { return mapDatas[x][y]; }
    const TileData& Tile(int32_t x, int32_t y) const { return mapDatas[x][y]; }
    // Stars on the board's tiles and on the tray's blocks.
    int32_t CountStarsOnTiles() const;

    Event<> eventChangeState;  // not persisted
    Event<> eventChangeScore;  // not persisted
    MapDatas mapDatas;         // [x][y]
    SlotDatas slotData;
    GAME_STATE state = GAME_STATE::TUTORIAL;
    SAVE_GAME_STATE saveState = SAVE_GAME_STATE::NEW_GAME;
    int64_t score = 0;
    int32_t combo = 0;
    int32_t putCount = 0;
    bool isRetryCoin = false;
    bool isRetryAD = false;
    bool isPause = false;  // not persisted
    RuleRandom random;     // the rules' stream, as it stood at the last save
    ReplayData replay;     // the record of the game so far
    // The constellation manager's two star counters at the last save: the first recount of a
    // resumed run is recorded only when it changes them.
    int32_t starNeed = 0;
    int32_t starOnTiles = 0;

  private:
    void OfferBestScore();
};
