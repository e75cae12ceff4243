#pragma once
// The replays the player can watch again: the game just ended and the best game, kept as
// link text under "ORRIVALE_REPLAY_LAST" and "ORRIVALE_REPLAY_BEST".
#include <optional>

#include "core/ReplayData.h"

namespace ReplayStore {

// Keeps a finished game as the last one, and as the best when it scores at least as much.
void Keep(const ReplayData& replay);
std::optional<ReplayData> Last();
std::optional<ReplayData> Best();

}  // namespace ReplayStore
