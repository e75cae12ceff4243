/*
 * Turns text settings for the simulated ad network into typed, range-checked fields. Load starts
 * from the defaults in the struct and lays the JSON resource over them; a caller can then lay an
 * option string over that with Apply. Both routes cut their input into key and value text and end
 * in Set, so a key has the same name and limits in either. A rejected entry is logged and the rest
 * still apply; a later valid entry replaces an earlier one.
 */
#include "platform/desktop/SimulatedAdConfig.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// strtof needs a terminated string; options are short.
bool ParseFloat(std::string_view v, float lo, float hi, float& out) {
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // Parsing must reach the end of the text, so "2s" fails, and the range test is a negated
    // "inside" so that NaN fails too. out is written only on success: a bad value keeps the
    // earlier setting.
    if (s.empty() || end != s.c_str() + s.size() || !(f >= lo && f <= hi)) return false;
    out = f;
    return true;
}

}  // namespace

const char* SimulatedAdConfig::HelpText() {
    return "Simulated ad network: comma-separated key=value, e.g. fill=0.5,latency=2,fail=0.1. "
           "Keys: fill (0-1, share of loads that get an ad, default 0.9), latency (seconds a "
           "load takes, 1), fail (0-1, share of loads failing with a network error, 0), "
           "showfail (0-1, share of shows failing, 0), expiry (seconds a loaded ad stays "
           "showable, 3600), countdown (seconds of a rewarded ad, 5), skip (seconds before an "
           "interstitial can close, 3), start (seconds the network takes to start, 0.5; "
           "never: it never starts), consent (auto, notrequired, obtained, denied, error, "
           "formerror), icon (0: native ads without an icon), seed";
}

bool SimulatedAdConfig::Set(std::string_view key, std::string_view value) {
    if (key == "fill") return ParseFloat(value, 0, 1, fill);
    if (key == "latency") return ParseFloat(value, 0, 600, latency);
    if (key == "fail") return ParseFloat(value, 0, 1, fail);
    if (key == "showfail") return ParseFloat(value, 0, 1, showFail);
    if (key == "expiry") return ParseFloat(value, 0, 1e7f, expiry);
    // 30 is also SimulatedAdCanvas::kMaxCountdown, which sizes its one-text-per-second arrays;
    // raise the two together, here and for skip.
    if (key == "countdown") return ParseFloat(value, 0.5f, 30, countdown);
    if (key == "skip") return ParseFloat(value, 0, 30, skip);
    if (key == "start") {
        if (value == "never") {
            neverStart = true;
            return true;
        }
        // A number replaces an earlier "never", so the option string can start a network that the
        // JSON keeps off.
        neverStart = false;
        return ParseFloat(value, 0, 600, startLatency);
    }
    if (key == "consent") {
        static constexpr std::pair<std::string_view, CONSENT> kNames[] = {
            {"auto", CONSENT::AUTO},         {"notrequired", CONSENT::NOT_REQUIRED},
            {"obtained", CONSENT::OBTAINED}, {"denied", CONSENT::DENIED},
            {"error", CONSENT::ERROR},       {"formerror", CONSENT::FORM_ERROR}};
        for (auto& [n, c] : kNames)
            if (value == n) {
                consent = c;
                return true;
            }
        return false;
    }
    if (key == "icon") {
        if (value != "0" && value != "1") return false;
        icons = value == "1";
        return true;
    }
    if (key == "seed") {
        uint64_t v = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole text must be one unsigned 64-bit number: "12x", "-1" and larger values fail.
        if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return false;
        seed = v;
        return true;
    }
    return false;
}

bool SimulatedAdConfig::Apply(std::string_view options) {
    bool ok = true;
    while (!options.empty()) {
        size_t comma = options.find(',');
        std::string_view item = Trim(options.substr(0, comma));
        // For "fill=0.5, latency=2," the rounds see fill=0.5, then latency=2 with its space
        // trimmed; nothing is left after the last comma, which ends the loop.
        options = comma == std::string_view::npos ? std::string_view{} : options.substr(comma + 1);
        if (item.empty()) continue;
        size_t eq = item.find('=');
        std::string_view key = eq == std::string_view::npos ? item : Trim(item.substr(0, eq));
        // Without '=' the value is empty, which Set refuses for every key.
        std::string_view value = eq == std::string_view::npos ? "" : Trim(item.substr(eq + 1));
        if (!Set(key, value)) {
            Debug::LogErrorFormat("Simulated ads: bad option {0}", item);
            ok = false;
        }
    }
    return ok;
}

bool SimulatedAdConfig::ApplyJson(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // one test below catches both cases.
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) {
        Debug::LogError("Config/SimulatedAds is not a JSON object; using the defaults");
        return false;
    }
    bool ok = true;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Stays empty for null, arrays and nested objects, so Set refuses them; numbers go back to
        // text to pass the same checks as options.
        std::string value;
        if (it->is_string())
            value = it->get<std::string>();
        else if (it->is_number() || it->is_boolean())
            value = it->dump();
        if (!Set(it.key(), value)) {
            Debug::LogErrorFormat("Simulated ads: bad setting {0}", it.key());
            ok = false;
        }
    }
    return ok;
}

SimulatedAdConfig SimulatedAdConfig::Load() {
    SimulatedAdConfig c;
    if (auto text = Resources::LoadText("Config/SimulatedAds")) c.ApplyJson(*text);
    return c;
}
