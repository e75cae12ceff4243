#pragma once
// `orrivale-sim autoplay`: whole games through the game flow, one JSON line per game and a
// summary line.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "tools/sim/Bot.h"

class Autoplay {
  public:
    struct Options {
        int64_t games = 1;
        uint64_t seed = 0;
        Bot::KIND bot = Bot::KIND::RANDOM;
        std::optional<std::string> dataDir;
        // Each finished game's replay (JSON) is written here as game-N.json.
        std::optional<std::string> recordDir;
    };
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
};
