/*
 * Keeps a clock scaled by timeScale and a real one in static fields, both moved on by Advance.
 */
#include "engine/Time.h"

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::time = 0;
float Time::unscaledTime = 0;
float Time::realtimeSinceStartup = 0;
float Time::timeScale = 1;
int64_t Time::frameCount = 0;

void Time::Advance(float dt) {
    // A negative step counts as zero, so it cannot turn the real clocks back.
    if (dt < 0) dt = 0;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    unscaledTime += dt;
    realtimeSinceStartup += dt;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0;
    timeScale = 1;
    frameCount = 0;
}
