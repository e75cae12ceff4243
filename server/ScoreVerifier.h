#pragma once
// What the server asks of a submitted game: replay it with the game's own rules and say
// whether it reaches the score it claims. Called from many request threads at once.
#include <cstdint>
#include <string>
#include <string_view>

struct ReplayVerdict {
    bool ok = false;
    int64_t score = 0;     // the score the replay reproduces
    std::string replayId;  // the replay's own id, "" when it has none
    std::string reason;    // why it was refused
};

class ScoreVerifier {
  public:
    virtual ~ScoreVerifier() = default;
    virtual ReplayVerdict Verify(std::string_view replayJson) = 0;
};
