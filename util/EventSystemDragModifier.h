#pragma once
// Sets the input's drag threshold from a physical distance, so a finger must travel about
// half a centimetre on any screen density before a press becomes a drag. Acts once.
#include "engine/Node.h"

class EventSystemDragModifier : public Node {
  public:
    static constexpr float inchToCm = 2.54f;

    explicit EventSystemDragModifier(float thresholdCM = 0.5f)
        : Node("EventSystemDragModifier"), dragThresholdCM(thresholdCM) {}

    // Whole pixels for the distance at the given dots per inch.
    static int ThresholdPixels(float thresholdCM, float dpi);

    float dragThresholdCM;

  protected:
    void Awake() override;
};
