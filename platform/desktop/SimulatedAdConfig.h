#pragma once
// How the desktop's simulated ad network behaves: read from "Config/SimulatedAds", then
// overridden by the --ads option ("fill=0.5,latency=2,fail=0.1,..."). Unknown keys and bad
// values are logged and skipped.
#include <cstdint>
#include <string>
#include <string_view>

struct SimulatedAdConfig {
    enum class CONSENT : int32_t {
        AUTO = 0,      // a form in consent countries (EEA, UK, CH), none elsewhere
        NOT_REQUIRED,  // no form; ads allowed
        OBTAINED,      // a form that answers yes by itself
        DENIED,        // a form that answers no by itself
        ERROR,         // the consent update fails
        FORM_ERROR     // the form fails to load (ads then depend on earlier answers: none)
    };

    float fill = 0.9f;          // share of requests that get an ad
    float latency = 1.0f;       // seconds a load takes
    float fail = 0.0f;          // share of requests that fail with a network error
    float showFail = 0.0f;      // share of shows that fail
    float expiry = 3600.0f;     // seconds a loaded full-screen ad stays showable
    float countdown = 5.0f;     // seconds of a rewarded ad before the reward
    float skip = 3.0f;          // seconds before an interstitial may be closed
    float startLatency = 0.5f;  // seconds the network takes to start
    bool neverStart = false;    // the network never reports that it started
    bool icons = true;          // native ads carry an icon (icon=0: none, for the other layout)
    CONSENT consent = CONSENT::AUTO;
    uint64_t seed = 1;

    // Applies "key=value,key=value"; answers false when something was skipped.
    bool Apply(std::string_view options);
    // Applies a JSON object with the same keys.
    bool ApplyJson(const std::string& text);
    static SimulatedAdConfig Load();
    // The keys for --help.
    static const char* HelpText();

  private:
    bool Set(std::string_view key, std::string_view value);
};
