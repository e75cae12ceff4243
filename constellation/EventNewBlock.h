#pragma once
// A block unlocked during play; complete once its popup has closed.
#include "constellation/BaseEvent.h"
#include "core/BlockData.h"

class EventNewBlock : public BaseEvent {
  public:
    EventNewBlock() = default;
    explicit EventNewBlock(BlockData block) : newBlockData(std::move(block)) {}

    bool IsComplete() const override { return IsCompleteEffect; }

    bool IsCompleteEffect = false;
    BlockData newBlockData;
};
