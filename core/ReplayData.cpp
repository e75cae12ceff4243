/*
 * Keeps the record of one game while it is played: Begin opens it, the Add calls append steps in
 * the order they arrive, and Finish closes it with the final score. Outside that span the Add
 * calls do nothing.
 */
#include "core/ReplayData.h"

void ReplayData::Begin(uint64_t newSeed, bool isTutorial, int32_t need, int32_t onTiles,
                       int32_t startCombo) {
    version = kVersion;
    // Higher bits are dropped, so the game must be seeded with the masked value for its record to
    // replay.
    seed = newSeed & kSeedMask;
    tutorial = isTutorial;
    starNeed = need;
    starOnTiles = onTiles;
    combo = startCombo;
    score = 0;
    moves.clear();
    isRecording = true;
    isComplete = false;
}

void ReplayData::Finish(int64_t finalScore) {
    if (!isRecording) return;
    score = finalScore;
    isRecording = false;
    isComplete = true;
}

void ReplayData::Clear() {
    *this = ReplayData{};
}

void ReplayData::AddPut(int32_t slot, int32_t x, int32_t y) {
    if (isRecording) moves.push_back({ReplayMove::KIND::PUT, slot, x, y, 0});
}

void ReplayData::AddContinue(bool byAd) {
    if (isRecording)
        moves.push_back(
            {byAd ? ReplayMove::KIND::CONTINUE_AD : ReplayMove::KIND::CONTINUE_COIN, 0, 0, 0, 0});
}

void ReplayData::AddRecount(int32_t need) {
    if (isRecording) moves.push_back({ReplayMove::KIND::RECOUNT, 0, 0, 0, need});
}

void ReplayData::AddNewBlock(int32_t spawnRow) {
    if (isRecording) moves.push_back({ReplayMove::KIND::NEW_BLOCK, 0, 0, 0, spawnRow});
}
