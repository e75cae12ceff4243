/*
 * Converts a length in centimetres to pixels and stores it in the shared input setting.
 */
#include "util/EventSystemDragModifier.h"

#include "engine/Input.h"
#include "engine/Screen.h"

int EventSystemDragModifier::ThresholdPixels(float thresholdCM, float dpi) {
    // 0.5 cm at 326 dpi is 64.17, cut to 64.
    return static_cast<int>(thresholdCM * dpi / inchToCm);
}

void EventSystemDragModifier::Awake() {
    Input::dragThreshold = static_cast<float>(ThresholdPixels(dragThresholdCM, Screen::dpi()));
}
