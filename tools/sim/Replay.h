#pragma once
// `orrivale-sim replay SCENARIO.json`: plays the scenario's drops through the game flow and
// prints one JSON line per step.
#include <ostream>
#include <string>

class Replay {
  public:
    // Exit code: 0 done, 2 unusable scenario (reason on `err`), 1 the game could not start.
    static int Run(const std::string& path, std::ostream& out, std::ostream& err);
};
