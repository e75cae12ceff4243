// orrivale-sim: the game flow without a window, for scenario replays and long autoplay runs.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "tools/sim/Autoplay.h"
#include "tools/sim/Replay.h"
#include "tools/sim/VerifyFile.h"

namespace {

// Returns the exit code for bad arguments, so callers can write return Usage().
int Usage() {
    std::cerr << "usage: orrivale-sim [--res-dir DIR] MODE ...\n"
                 "       orrivale-sim replay SCENARIO.json\n"
                 "       orrivale-sim verify REPLAY.json\n"
                 "       orrivale-sim link REPLAY.json\n"
                 "       orrivale-sim autoplay --games N --seed S [--bot random|greedy] "
                 "[--data-dir DIR] [--record DIR]\n";
    return 2;
}

// True only if the whole text is a number that fits T: "12x", "", "+5" and, for an unsigned T,
// "-1" all fail. out may have changed even then, as "12x" stores 12, so callers must check the
// result.
template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before any output on the standard streams.
    std::ios::sync_with_stdio(false);
    // The content folder, for a build whose own place is not on this machine (the browser
    // build run under node reads the source tree's tables).
    if (argc >= 3 && std::string_view(argv[1]) == "--res-dir") {
        Resources::SetRoot(argv[2]);
        // Shifts the arguments so that the rest can ignore the option. For "orrivale-sim --res-dir
        // D verify F", argc drops from 5 to 3, argv[0] is the program again and argv[1] is
        // "verify".
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) return Usage();
    std::string_view mode = argv[1];
    if (mode == "replay") {
        if (argc != 3) return Usage();
        return Replay::Run(argv[2], std::cout, std::cerr);
    }
    if (mode == "verify") {
        if (argc != 3) return Usage();
        return VerifyFile::Run(argv[2], std::cout, std::cerr);
    }
    if (mode == "link") {
        if (argc != 3) return Usage();
        return VerifyFile::PrintLink(argv[2], std::cout, std::cerr);
    }
    if (mode != "autoplay") return Usage();
    Autoplay::Options o;
    // Needed because Options has usable defaults for both, so the values alone cannot tell whether
    // they were given.
    bool haveGames = false, haveSeed = false;
    // Options come in name and value pairs; a repeated one overrides the earlier.
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "orrivale-sim: " << a << " needs a value\n";
            return Usage();
        }
        // Takes the next argument whatever it looks like, even one that starts with dashes.
        std::string_view v = argv[++i];
        if (a == "--games") {
            // Zero is accepted: no game is played to its end and only the summary line is printed.
            haveGames = ParseNumber(v, o.games) && o.games >= 0;
            if (!haveGames) {
                std::cerr << "orrivale-sim: --games must be a count\n";
                return 2;
            }
        } else if (a == "--seed") {
            // The seed is unsigned, so a minus sign already fails in ParseNumber.
            haveSeed = ParseNumber(v, o.seed);
            if (!haveSeed) {
                std::cerr << "orrivale-sim: --seed must be a non-negative integer\n";
                return 2;
            }
        } else if (a == "--bot") {
            if (v == "random")
                o.bot = Bot::KIND::RANDOM;
            else if (v == "greedy")
                o.bot = Bot::KIND::GREEDY;
            else {
                std::cerr << "orrivale-sim: --bot must be random or greedy\n";
                return 2;
            }
        } else if (a == "--record") {
            o.recordDir = std::string(v);
        } else if (a == "--data-dir") {
            o.dataDir = std::string(v);
        } else {
            std::cerr << "orrivale-sim: unknown option " << a << "\n";
            return Usage();
        }
    }
    // The bot may be left out and is then random; the count and the seed may not.
    if (!haveGames || !haveSeed) return Usage();
    return Autoplay::Run(o, std::cout, std::cerr);
}
