#pragma once
// The frame clock. The app (or a test) advances it once per frame; nothing else writes it.
#include <cstdint>

class Time {
  public:
    static float deltaTime;          // scaled frame time, seconds
    static float unscaledDeltaTime;  // real frame time, seconds
    static float time;               // scaled time since start
    static float unscaledTime;       // real time since start
    static float realtimeSinceStartup;
    static float timeScale;
    static int64_t frameCount;

    // Starts a new frame of dt real seconds.
    static void Advance(float dt);
    static void Reset();
};
