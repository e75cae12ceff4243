#pragma once
// What the block supply asks before it puts a star on a new tile: how many more stars may be
// on the board and tray, and it reports each one it puts. The constellation manager answers
// in the game; a replay check keeps its own counters.
#include <cstdint>

class IStarSupply {
  public:
    virtual ~IStarSupply() = default;
    virtual int32_t EnableStarCount() const = 0;
    virtual void AddTileStar(int32_t count) = 0;
};
