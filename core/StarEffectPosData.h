#pragma once
// A star taken from a cleared board tile, with the constellation star it lights.
class TileData;
class ConstellationStarData;

struct StarEffectPosData {
    TileData* tileData = nullptr;  // the board cell; board cells never move
    ConstellationStarData* starData = nullptr;
};
