#pragma once
// Checks a recorded game by playing it again with the game's own rules and tables, on a board
// of its own: the player's data, the live game and the event queue are not touched, so a
// server, the simulator and the game itself can all call it. The tables must be loaded
// (ModelStartup::LoadData, or DataLoader::Load). Never throws; anything malformed, edited or
// impossible is refused with the first reason.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ReplayData.h"

class ReplayVerifier {
  public:
    struct Result {
        bool ok = false;
        int64_t score = 0;        // the replayed score, as far as the replay went
        int32_t failedMove = -1;  // index into "moves" of the first refused move; -1 for none
        std::string reason;       // empty when ok
        int32_t moves = 0;        // entries of "moves" played
        bool ended = false;       // the replay stops where no offered block fits
    };

    // The JSON form (ReplayCodec).
    static Result Verify(std::string_view json);
    // The base64url form of the compact bytes, as in a shared link.
    static Result VerifyLink(std::string_view base64url);
    static Result VerifyReplay(const ReplayData& replay);

    // The verdict as one JSON object: {"ok":..,"score":..,"moves":..,"ended":..} plus
    // "failedMove" and "reason" when refused.
    static std::string ToJson(const Result& result);
};
