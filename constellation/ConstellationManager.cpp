/*
 * Chooses which constellation collects stars, credits stars to it, pays its reward on completion
 * and counts the stars on board and tray. Init sets both the current and the shown constellation.
 * After that they can differ: AddStar and CheckClearConstellation work on the current one, while
 * the need counter is taken from the shown one. SetIngameConstellationData brings the two together
 * again and recounts, so it has to run once a completion has been presented.
 */
#include "constellation/ConstellationManager.h"

#include <algorithm>
#include <limits>

#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/ProgressSave.h"

namespace {
using STATE = ConstellationData::CONSTELLATION_STATE;
}  // namespace

// Replaces the choice for as long as it is CLEAR, so it stops at the first constellation in
// another state, or at the last when all are CLEAR. With CLEAR, CLEAR, NOT_CLEAR, NOT_CLEAR the
// third is chosen.
void ConstellationManager::Init() {
    Data& data = DataManager::data();
    data.currentConstellationData = nullptr;
    for (const auto& c : data.constellationDatas)
        if (!data.currentConstellationData || data.currentConstellationData->state == STATE::CLEAR)
            data.currentConstellationData = c;
    SetIngameConstellationData();
}

// The order matters: the recount reads ingameConstellationData, and subscribers to the event may
// read the counters.
void ConstellationManager::SetIngameConstellationData() {
    Data& data = DataManager::data();
    data.ingameConstellationData = data.currentConstellationData;
    CheckEnableAppearStar();
    eventChangeIngameConstellation.Invoke();
}

void ConstellationManager::CheckEnableAppearStar() {
    m_needComplteStarCount = GetConstellationNeedStarCount();
    m_allTileStarCount = GetAllTileStarCount();
}

void ConstellationManager::AddTileStar(int32_t count) {
    m_allTileStarCount += count;
}

// A collected star leaves the tiles and fills a need, so both counters fall and EnableStarCount
// stays the same: 10 needed with 4 on tiles leaves 6, and after one star 9 - 3 is still 6.
void ConstellationManager::AddConstellationStar(int32_t count) {
    m_needComplteStarCount -= count;
    m_allTileStarCount -= count;
}

// When every star is lit, the last one is returned without being credited, so the caller still has
// a star to aim at. The result is null only without a current constellation or without stars in
// it.
ConstellationStarData* ConstellationManager::AddStar() {
    ConstellationStarData* star = GetCurrentStarData();
    if (!star) star = GetCurrentLastStarData();
    if (!star || star->isClear) return star;
    star->saveData->star += 1;
    ProgressSave::Request();
    star->isClear = star->saveData->star >= star->GetNeedStar();
    return star;
}

// Leaving NOT_CLEAR makes isClearConstellation false, so a second call cannot pay the reward
// again. ingameConstellationData is left alone, which keeps the completed picture on the panel
// until SetIngameConstellationData runs.
void ConstellationManager::CheckClearConstellation() {
    if (!isClearConstellation()) return;
    Data& data = DataManager::data();
    auto current = data.currentConstellationData;
    data.AddCoin(current->tableData->reward);
    current->state = STATE::CLEAR_NOT_EFFECT;
    // The last constellation is the fallback when the loop finds none in state NOT_CLEAR.
    data.currentConstellationData =
        data.constellationDatas.empty() ? current : data.constellationDatas.back();
    for (const auto& c : data.constellationDatas)
        if (c->state == STATE::NOT_CLEAR) {
            data.currentConstellationData = c;
            break;
        }
}

void ConstellationManager::SendEffect() {
    listEffect.push_back(0);
}

// The entries are interchangeable, so it doesn't matter which one is removed. Removal comes before
// the event, because the flag sent tells whether the list is now empty.
void ConstellationManager::EffectComplete(ConstellationStarData* starData, bool) {
    if (!listEffect.empty()) listEffect.pop_back();
    eventStarEffectComplete.Invoke(starData, listEffect.empty());
}

int32_t ConstellationManager::GetConstellationNeedStarCount() const {
    const auto& shown = DataManager::data().ingameConstellationData;
    if (!shown) return 0;
    // Each need may be near 32 bits, so their sum is taken in 64 and capped.
    int64_t need = 0;
    for (const auto& s : shown->starDatas) {
        // A star holding more than it needs is skipped, so its surplus can't hide another star's
        // need: needs of 5 and 5 with 7 and 2 stored give 3, not 1.
        int64_t rest = int64_t(s->GetNeedStar()) - s->saveData->star;
        if (rest >= 0) need += rest;
    }
    return static_cast<int32_t>(std::min<int64_t>(need, std::numeric_limits<int32_t>::max()));
}

int32_t ConstellationManager::GetAllTileStarCount() const {
    return mapStarCount() + blockStarCount();
}

int32_t ConstellationManager::blockStarCount() const {
    int32_t count = 0;
    for (const auto& slot : DataManager::ingame().slotData) {
        // A slot marked EMPTY doesn't count, even if it still has blockData.
        if (!slot || slot->state == SlotData::SLOT_STATE::EMPTY || !slot->blockData) continue;
        for (const auto& t : slot->blockData->tiles) count += t.isStar ? 1 : 0;
    }
    return count;
}

int32_t ConstellationManager::mapStarCount() const {
    int32_t count = 0;
    for (const auto& column : DataManager::ingame().mapDatas)
        for (const auto& t : column) count += t.isStar ? 1 : 0;
    return count;
}

int32_t ConstellationManager::GetClearStarCount(const ConstellationData& constellationData) const {
    int32_t count = 0;
    for (const auto& s : constellationData.starDatas) count += s->isClear ? 1 : 0;
    return count;
}

std::shared_ptr<ConstellationData> ConstellationManager::GetConstellationData(int32_t index) const {
    for (const auto& c : DataManager::data().constellationDatas)
        if (c->index == index) return c;
    return nullptr;
}

ConstellationStarData* ConstellationManager::GetCurrentStarData() const {
    const auto& current = DataManager::data().currentConstellationData;
    if (!current) return nullptr;
    for (const auto& s : current->starDatas)
        if (!s->isClear) return s.get();
    return nullptr;
}

ConstellationStarData* ConstellationManager::GetCurrentLastStarData() const {
    const auto& current = DataManager::data().currentConstellationData;
    if (!current || current->starDatas.empty()) return nullptr;
    return current->starDatas.back().get();
}

ConstellationStarData* ConstellationManager::GetStarData(int32_t starIndex) const {
    const auto& current = DataManager::data().currentConstellationData;
    if (!current) return nullptr;
    for (const auto& s : current->starDatas)
        if (s->tableData->index == starIndex) return s.get();
    return nullptr;
}

// Testing the last star is enough for stars lit by AddStar, which fills the first unlit star and
// so reaches the last one last.
bool ConstellationManager::isClearConstellation() const {
    const auto& current = DataManager::data().currentConstellationData;
    if (!current || current->state != STATE::NOT_CLEAR) return false;
    const ConstellationStarData* last = GetCurrentLastStarData();
    return last && last->isClear;
}
