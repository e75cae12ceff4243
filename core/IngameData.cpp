/*
 * Keeps the running game and announces its changes. SetState derives the saved state, notifies
 * subscribers and then requests a save, while the score setters notify and then offer the score as
 * a best score. Reset writes the fields directly, so nobody is notified of it.
 */
#include "core/IngameData.h"

#include <cstdint>

#include "core/PointRules.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/ProgressSave.h"

namespace {
// A static inside a function is built on first use, so the reporter can be set before any
// IngameData exists.
std::function<void(int64_t)>& ScoreReport() {
    static std::function<void(int64_t)> report;
    return report;
}
}  // namespace

void IngameData::SetScoreReport(std::function<void(int64_t)> report) {
    ScoreReport() = std::move(report);
}

IngameData::IngameData() {
    Reset();
}

void IngameData::Reset() {
    for (int32_t x = 0; x < ConstData::mapLength; ++x)
        for (int32_t y = 0; y < ConstData::mapLength; ++y) mapDatas[x][y] = TileData(x, y);
    // The slots are new objects, so a pointer kept from before a reset no longer refers to the
    // live tray.
    for (int32_t i = 0; i < ConstData::blockCount; ++i) slotData[i] = std::make_shared<SlotData>(i);
    state = GAME_STATE::TUTORIAL;
    saveState = SAVE_GAME_STATE::NEW_GAME;
    score = 0;
    combo = 0;
    putCount = 0;
    isRetryCoin = false;
    isRetryAD = false;
    isPause = false;
    random = RuleRandom{};
    replay.Clear();
    starNeed = 0;
    starOnTiles = 0;
}

SAVE_GAME_STATE IngameData::SaveStateFor(GAME_STATE s, SAVE_GAME_STATE current) {
    switch (s) {
        case GAME_STATE::NEW_GAME:
        case GAME_STATE::PLAY_FIRST:
            return SAVE_GAME_STATE::PLAY_FIRST;
        case GAME_STATE::PLAY_SECOND:
        case GAME_STATE::RETRY:
            return SAVE_GAME_STATE::PLAY_SECOND;
        case GAME_STATE::CONTINUE:
            return SAVE_GAME_STATE::CONTINUE;
        case GAME_STATE::END:
            return SAVE_GAME_STATE::NEW_GAME;
        case GAME_STATE::TUTORIAL:
            // Leaves the switch to return `current`, so the tutorial does not alter what a resume
            // would start from.
            break;
    }
    return current;
}

void IngameData::SetState(GAME_STATE newState) {
    // Both fields are written before the event fires, so subscribers see a matching pair.
    state = newState;
    saveState = SaveStateFor(state, saveState);
    eventChangeState.Invoke();
    ProgressSave::Request();  // the snapshot's state changed
}

void IngameData::SetSaveState() {
    saveState = SaveStateFor(state, saveState);
}

void IngameData::SetScore(int32_t newScore) {
    score = newScore;
    eventChangeScore.Invoke();
    OfferBestScore();
}

void IngameData::AddScore(int64_t addScore) {
    // Saturate rather than wrap: a wrapped score would turn a record into a loss.
    score = PointRules::AddScore(score, addScore);
    eventChangeScore.Invoke();
    // Calling an empty std::function throws, and without an app none is set.
    if (ScoreReport()) ScoreReport()(score);
    OfferBestScore();
}

void IngameData::OfferBestScore() {
    DataManager::data().bestScore(score);
}

int32_t IngameData::CountStarsOnTiles() const {
    int32_t n = 0;
    for (const auto& column : mapDatas)
        for (const TileData& t : column) n += t.isStar ? 1 : 0;
    for (const auto& slot : slotData) {
        // The state is tested as well as the pointer, so block data left in an EMPTY slot adds no
        // stars.
        if (!slot || slot->state == SlotData::SLOT_STATE::EMPTY || !slot->blockData) continue;
        for (const TileData& t : slot->blockData->tiles) n += t.isStar ? 1 : 0;
    }
    return n;
}
