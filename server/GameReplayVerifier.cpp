#include "server/GameReplayVerifier.h"

GameReplayVerifier::GameReplayVerifier(std::string resDir) : m_resDir(std::move(resDir)) {}

ReplayVerdict GameReplayVerifier::Verify(std::string_view) {
    // Until the rules library can replay a game, nothing is accepted: an unverified score
    // never reaches the board.
    ReplayVerdict v;
    v.reason = "this server cannot verify replays yet";
    return v;
}
