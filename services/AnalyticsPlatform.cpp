/*
 * Queues analytics events as JSON lines and hands them to the platform's recorder once the
 * player's consent and the collection switch both allow it. Every path that could release events
 * (a new event, a consent change, switching collection on) ends in Drain, which alone decides
 * whether to write, keep or drop them. Dependency checks take a separate path: their answers wait
 * in a list that FramePump empties on a later frame. All of it shares one State object.
 */
#include "services/AnalyticsPlatform.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/FramePump.h"
#include "services/PrivacyChoices.h"

namespace {

struct State {
    bool enabled = false;
    std::unique_ptr<IAnalyticsPlatform> platform;
    AnalyticsPlatform::Factory factory;  // kept across ResetForTests
    std::optional<int32_t> forcedStatus;
    std::deque<std::string> pending;
    std::vector<std::function<void()>> answers;
    // 0 until the first dependency check registers RunAnswers.
    uint64_t pumpToken = 0;
    bool loggedMissing = false;
};
State& S() {
    static State s;
    return s;
}

// While there is no recorder the factory is tried again on each call, but the warning is logged
// only once. May return null.
IAnalyticsPlatform* Recorder() {
    if (!S().platform && S().factory) S().platform = S().factory();
    if (!S().platform && !S().loggedMissing) {
        Debug::LogWarning("Analytics not available on this platform: events are not recorded");
        S().loggedMissing = true;
    }
    return S().platform.get();
}

std::string UtcNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The list is moved out before it is run: a callback that asks for another check appends to the
// fresh list, answered on a later run, and does not disturb this loop.
void RunAnswers() {
    if (S().answers.empty()) return;
    auto answers = std::move(S().answers);
    S().answers.clear();
    for (auto& fn : answers) fn();
}

}  // namespace

void AnalyticsPlatform::SetPlatformFactory(Factory factory) {
    S().factory = std::move(factory);
}

void AnalyticsPlatform::Install(std::unique_ptr<IAnalyticsPlatform> platform) {
    S().platform = std::move(platform);
}

void AnalyticsPlatform::CheckDependenciesAsync(std::function<void(int32_t)> done) {
    if (!S().pumpToken) S().pumpToken = FramePump::Register(RunAnswers);
    FramePump::EnsureNode();
    // The status is worked out when the answer runs, not now, so a recorder installed in the
    // meantime counts. A forced status wins over the platform's own.
    S().answers.push_back([done = std::move(done)] {
        IAnalyticsPlatform* platform = Recorder();
        int32_t status = S().forcedStatus ? *S().forcedStatus
                         : platform       ? platform->CheckDependencies()
                                          : UnavailableOther;
        if (done) done(status);
    });
}

// Switching off leaves the queued events in place; they go out after the next switch on if consent
// allows.
void AnalyticsPlatform::SetAnalyticsCollectionEnabled(bool enabled) {
    S().enabled = enabled;
    if (enabled) Drain();
}

bool AnalyticsPlatform::collectionEnabled() {
    return S().enabled;
}

bool AnalyticsPlatform::ConsentGiven() {
    return PrivacyChoices::AnalyticsAllowed();
}

void AnalyticsPlatform::ConsentChanged() {
    Drain();
}

void AnalyticsPlatform::LogEvent(std::string_view backend, std::string_view name,
                                 std::vector<std::pair<std::string, int64_t>> values) {
    // Only what describes the build and the moment: no player name, id, device or path.
    nlohmann::json j{{"time", UtcNow()},
                     {"backend", backend},
                     {"event", name},
                     {"platform", Application::platform()},
                     {"build", Application::version()}};
    // Added after the fixed fields, so a value named like one of them, such as "time", replaces
    // it.
    for (auto& [k, v] : values) j[k] = v;
    S().pending.push_back(j.dump());
    while (S().pending.size() > kMaxPending) S().pending.pop_front();
    Drain();
}

void AnalyticsPlatform::Drain() {
    if (S().pending.empty()) return;
    // Consent is tested before the switch, so a refusal empties the queue even while collection is
    // off.
    if (!ConsentGiven()) {
        // Kept only while the player may still say yes; a no leaves nothing behind.
        if (PrivacyChoices::AnalyticsRefused()) S().pending.clear();
        return;
    }
    if (!S().enabled) return;
    IAnalyticsPlatform* platform = Recorder();
    // When Record fails the whole queue stays and is tried again at the next Drain; no timer
    // retries it.
    if (platform && platform->Record(S().pending)) S().pending.clear();
}

size_t AnalyticsPlatform::pendingCount() {
    return S().pending.size();
}

void AnalyticsPlatform::SetStatusForTests(int32_t status) {
    S().forcedStatus = status;
}

void AnalyticsPlatform::ResetForTests() {
    // The token is lost when State is replaced below, so the callback is unregistered first.
    // Checks not yet answered are dropped without a call.
    if (S().pumpToken) FramePump::Unregister(S().pumpToken);
    Factory factory = std::move(S().factory);
    S() = State{};
    S().factory = std::move(factory);
}
