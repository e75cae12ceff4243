/*
 * Parses command-line arguments into a ServerOptions that starts from the defaults. Parse looks
 * each name up in a table of handlers; a handler writes its field and answers whether the value is
 * usable. The first failure ends parsing with a message, and the partly filled options are
 * dropped. An option given twice keeps its last value.
 */
#include "server/ServerOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace {

// The whole string must be the number: "80x" stops before the end and is refused, as are an empty
// string and a value too large for int. The output may already be changed when this answers false,
// so callers must not use it then.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// stod throws on text that is no number or is out of range, which becomes false here; used catches
// trailing characters, as in "5s". Zero and negative values are refused too.
bool ToDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && out > 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

const char* ServerOptions::Usage() {
    return "orrivale-server [--listen HOST:PORT] [--db sqlite:FILE|postgresql://...]\n"
           "  [--res DIR] [--cert FILE --key FILE] [--cors-origin ORIGIN] [--threads N]\n"
           "  [--db-connections N] [--writers N]\n"
           "  [--read-timeout S] [--write-timeout S]\n"
           "  [--rate-address PER_S:BURST] [--rate-token PER_S:BURST] [--rate-bad-token "
           "PER_S:BURST]\n";
}

std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args,
                                                  std::string& error) {
    ServerOptions o;
    // Without a colon the burst equals the rate: "5" means 5 a second with a burst of 5, while
    // "0.2:10" sets them apart. The comma expression assigns the burst and still yields true.
    auto rate = [](const std::string& v, double& perSecond, double& burst) {
        auto colon = v.find(':');
        if (colon == std::string::npos)
            return ToDouble(v, perSecond) && ((burst = perSecond), true);
        return ToDouble(v.substr(0, colon), perSecond) && ToDouble(v.substr(colon + 1), burst);
    };
    std::map<std::string, std::function<bool(const std::string&)>> take = {
        {"--listen",
         [&](const std::string& v) {
             // Splits at the last colon, since the host may contain colons itself: "::1:8080"
             // gives host "::1" and port 8080. An empty host is refused.
             auto colon = v.rfind(':');
             if (colon == std::string::npos || colon == 0) return false;
             o.host = v.substr(0, colon);
             return ToInt(v.substr(colon + 1), o.port) && o.port >= 0 && o.port <= 65535;
         }},
        {"--db", [&](const std::string& v) { return !(o.db = v).empty(); }},
        {"--res", [&](const std::string& v) { return !(o.resDir = v).empty(); }},
        {"--cert", [&](const std::string& v) { return !(o.certFile = v).empty(); }},
        {"--key", [&](const std::string& v) { return !(o.keyFile = v).empty(); }},
        {"--cors-origin", [&](const std::string& v) { return !(o.corsOrigin = v).empty(); }},
        {"--threads", [&](const std::string& v) { return ToInt(v, o.threads) && o.threads > 0; }},
        {"--db-connections",
         [&](const std::string& v) {
             return ToInt(v, o.readConnections) && o.readConnections > 0;
         }},
        {"--writers", [&](const std::string& v) { return ToInt(v, o.writers) && o.writers > 0; }},
        {"--read-timeout",
         [&](const std::string& v) {
             return ToInt(v, o.readTimeoutSeconds) && o.readTimeoutSeconds > 0;
         }},
        {"--write-timeout",
         [&](const std::string& v) {
             return ToInt(v, o.writeTimeoutSeconds) && o.writeTimeoutSeconds > 0;
         }},
        {"--rate-address",
         [&](const std::string& v) { return rate(v, o.ratePerAddress, o.burstPerAddress); }},
        {"--rate-token",
         [&](const std::string& v) { return rate(v, o.ratePerToken, o.burstPerToken); }},
        {"--rate-bad-token",
         [&](const std::string& v) { return rate(v, o.rateBadToken, o.burstBadToken); }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        // Both "--name=value" and "--name value" are taken. Splitting at the first '=' keeps later
        // ones in the value, as a connection string with parameters needs.
        auto eq = name.find('=');
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (i + 1 < args.size()) {
            // Advances i past the value so it is not read as a name. A last option without a value
            // keeps an empty string, which every handler refuses.
            value = args[++i];
        }
        auto it = take.find(name);
        if (it == take.end()) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!it->second(value)) {
            error = "bad value for " + name;
            return std::nullopt;
        }
    }
    // Checked after the loop because the two may come in either order; true when exactly one of
    // them is set.
    if (o.certFile.empty() != o.keyFile.empty()) {
        error = "--cert and --key go together";
        return std::nullopt;
    }
    return o;
}
