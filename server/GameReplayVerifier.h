#pragma once
// The server's verifier: the game's own rules (ReplayVerifier of the model) replay each
// submitted game from its seed and moves with the game's tables.
#include <string>

#include "server/ScoreVerifier.h"

class GameReplayVerifier : public ScoreVerifier {
  public:
    // Loads the tables under resDir once for the process; false (and why) when they cannot be
    // read, and then no game is ever accepted.
    static bool LoadTables(const std::string& resDir, std::string& error);
    ReplayVerdict Verify(std::string_view replayJson) override;
};
