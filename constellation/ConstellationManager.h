#pragma once
// Constellation progression: which constellation collects stars and which one the in-game
// panel shows, crediting collected stars, completion and its reward, and the two counters
// that keep the stars on board and tray within what the shown constellation still needs.
#include <cstdint>
#include <memory>
#include <vector>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationStarData.h"
#include "core/IStarSupply.h"
#include "engine/Event.h"
#include "util/Singleton.h"

class ConstellationManager : public Singleton<ConstellationManager>, public IStarSupply {
  public:
    // Instance(); ResetForTests() gives a fresh one: counters zero, no flights, no subscribers.

    // (star that landed, true when no other star is in flight)
    Event<ConstellationStarData*, bool> eventStarEffectComplete;
    Event<> eventChangeIngameConstellation;
    std::vector<int32_t> listEffect;  // one entry per star in flight

    // Picks the current constellation (the first not complete, else the last) and shows it.
    void Init();
    // The current constellation becomes the panel's; recounts; notifies.
    void SetIngameConstellationData();
    void CheckEnableAppearStar();

    // Further stars that may be put on tiles.
    int32_t EnableStarCount() const override { return m_needComplteStarCount - m_allTileStarCount; }
    void AddTileStar(int32_t count) override;
    void AddConstellationStar(int32_t count);

    // Credits one collected star to the current constellation and answers that star (the
    // first unlit one, or the last when all are lit); nothing without stars.
    ConstellationStarData* AddStar();
    // Pays and moves on when the current constellation has just been completed.
    void CheckClearConstellation();

    void SendEffect();
    void EffectComplete(ConstellationStarData* starData, bool isLast);

    int32_t GetConstellationNeedStarCount() const;
    int32_t GetAllTileStarCount() const;
    int32_t blockStarCount() const;
    int32_t mapStarCount() const;
    int32_t GetClearStarCount(const ConstellationData& constellationData) const;
    std::shared_ptr<ConstellationData> GetConstellationData(int32_t index) const;
    ConstellationStarData* GetCurrentStarData() const;
    ConstellationStarData* GetCurrentLastStarData() const;
    ConstellationStarData* GetStarData(int32_t starIndex) const;
    bool isClearConstellation() const;

    int32_t needComplteStarCount() const { return m_needComplteStarCount; }
    int32_t allTileStarCount() const { return m_allTileStarCount; }

  private:
    int32_t m_needComplteStarCount = 0;
    int32_t m_allTileStarCount = 0;
    bool m_isCounted = false;
};
