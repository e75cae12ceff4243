#pragma once
// Developer options that make pictures reproducible: a board, figures and tray laid before
// the first frame (the replay scenario form of orrivale-sim), and a tray block held over a
// board cell.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Math.h"

namespace DevScenario {

// Reads FILE and lays its board, figures and first tray into the live game, marking the
// tutorial done so the main scene resumes that game. False, with a reason, when the file
// cannot be read or does not describe a game.
bool Apply(const std::string& path, std::string& error);

struct Drag {
    int32_t x = 0;
    int32_t y = 0;
    int32_t slot = 0;
};
// "X,Y" or "X,Y,SLOT"; nothing when malformed.
std::optional<Drag> ParseDrag(const std::string& text);

// Presses on the tray block of drag.slot; answers false when there is no board or block yet.
bool PressTrayBlock(const Drag& drag);
// Moves the pressed pointer to where the held block covers the cell (drag.x, drag.y), by
// fraction t (0: at the tray, 1: over the cell).
void MoveHeldBlock(const Drag& drag, float t);

// Screen points of the drag: on the tray block of drag.slot, and where the pointer holds it
// over the cell (drag.x, drag.y); false when there is no board or block yet.
bool DragPoints(const Drag& drag, Vector2& press, Vector2& over);

// Lets go of the pointer where it is.
void ReleaseHeldBlock();

// Logs every sound effect played, also when silent ("Sound: NAME").
void LogSounds();

}  // namespace DevScenario
