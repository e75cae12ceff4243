#pragma once
// A hint: the slot whose block to suggest and where. No hint is (none, invalid).
#include "core/PositionData.h"

class SlotData;

struct GuideBlockData {
    SlotData* slotData = nullptr;
    PositionData positionData;
};
