#pragma once
// The server's verifier: replays a submitted game with the game's own rules and tables.
#include <memory>
#include <string>

#include "server/ReplayVerifier.h"

class GameReplayVerifier : public ReplayVerifier {
  public:
    // resDir: the game's resources, whose tables the replay is played with.
    explicit GameReplayVerifier(std::string resDir);
    ReplayVerdict Verify(std::string_view replayJson) override;

  private:
    std::string m_resDir;
};
