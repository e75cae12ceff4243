#pragma once
// Star counters of a board of its own (a replay check or a watched replay): the stars the
// shown constellation still needs and those already on tiles, as the constellation manager
// keeps them for the live game, so the supply offers stars exactly as it did when recorded.
#include <cstdint>

#include "core/IStarSupply.h"

struct StarCounter : IStarSupply {
    int32_t need = 0;
    int32_t onTiles = 0;
    int32_t EnableStarCount() const override { return need - onTiles; }
    void AddTileStar(int32_t count) override { onTiles += count; }
};
