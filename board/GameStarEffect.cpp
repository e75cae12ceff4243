/*
 * TakeStarData clears the pointer as it hands it out, so OnDisable reports only a star nobody has
 * taken.
 */
#include "board/GameStarEffect.h"

#include <utility>

#include "constellation/ConstellationManager.h"

ConstellationStarData* GameStarEffect::TakeStarData() {
    return std::exchange(m_starData, nullptr);
}

void GameStarEffect::OnDisable() {
    if (ConstellationStarData* star = TakeStarData())
        ConstellationManager::Instance().EffectComplete(star, false);
}
