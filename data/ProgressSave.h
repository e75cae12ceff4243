#pragma once
// Writes the player's progress soon after it changes instead of only at pause or quit, so a
// kill, a crash or a power cut loses nothing that was earned. Changes ask for a save; the
// frame loop writes at most once per frame, and only on frames that asked.
#include <cstdint>

class ProgressSave {
  public:
    // Asks for a save at the end of this frame. Before Arm, and while nothing may be stored,
    // the request is dropped.
    static void Request();
    static bool IsPending();
    // Starts taking requests once the stored data has been read. A store that could not be
    // written at start (another copy owns it, or it is read-only or unreadable) is never
    // written from here: the pause and quit saves keep their own retries.
    static void Arm();
    static void Disarm();
    static bool IsArmed();

    // Run once per frame: writes when a save was asked for. True when a save landed.
    static bool Flush();

    // Saves this run has written through Flush, and frames Flush ran without a request.
    static int64_t writes();
    static int64_t idleFrames();
};
