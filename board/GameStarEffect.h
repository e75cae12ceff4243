#pragma once
// One star flying from a cleared tile to its place in the constellation panel: a pooled
// sprite. While it flies it holds the constellation star it lights; a flight cut short (the
// scene goes away) still reports its landing, so the constellation manager's count of stars
// in flight never stays up.
#include <string_view>

#include "engine/SpriteRenderer.h"

class ConstellationStarData;

class GameStarEffect : public SpriteRenderer {
  public:
    static constexpr std::string_view kClassName = "GameStarEffect";

    GameStarEffect() : SpriteRenderer("GameStarEffect") {}

    ConstellationStarData* starData() const { return m_starData; }
    void SetStarData(ConstellationStarData* starData) { m_starData = starData; }
    ConstellationStarData* TakeStarData();

  protected:
    void OnDisable() override;

  private:
    ConstellationStarData* m_starData = nullptr;
};
