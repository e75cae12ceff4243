#pragma once
// The program's frame loop, as the developer options steer it: frames are counted from the
// start of the run, the first being frame 1.
#include <cstdint>

class FrameLoop {
  public:
    virtual ~FrameLoop() = default;
    // Runs frames until `frame` have run (nothing when they have); stops early when the game
    // quits.
    virtual void RunTo(int64_t frame) = 0;
    // Frames run so far.
    virtual int64_t done() const = 0;
    // The run's frame limit (--frames); 0 when it runs until the window closes.
    virtual int64_t last() const = 0;
};
