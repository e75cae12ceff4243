#pragma once
// The analytics platform the back ends report through: an asynchronous dependency check
// (status 0: usable) and the collection switch. Events are handed to the platform's
// IAnalyticsPlatform (Platform::Install; on desktop a file of JSON lines) only while collection
// is on and the player's consent allows it, and never with anything that identifies the
// player. Without a platform the check fails and nothing is recorded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/IAnalyticsPlatform.h"

class AnalyticsPlatform {
  public:
    enum DEPENDENCY_STATUS : int32_t { Available = 0, UnavailableOther = 1 };
    using Factory = std::function<std::unique_ptr<IAnalyticsPlatform>()>;

    // This platform's recorder, made on first use; kept across ResetForTests.
    static void SetPlatformFactory(Factory factory);
    // Records through this one until the next reset (tests).
    static void Install(std::unique_ptr<IAnalyticsPlatform> platform);

    // Answers on a later frame (through FramePump), never inside the call.
    static void CheckDependenciesAsync(std::function<void(int32_t status)> done);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool collectionEnabled();

    // The consent that applies to the decided country (PrivacyChoices::AnalyticsAllowed).
    static bool ConsentGiven();
    // A consent screen or the settings changed it: pending events are written, or dropped
    // after a refusal.
    static void ConsentChanged();

    // Writes one event, or keeps it in memory (at most kMaxPending) until collection and the
    // consent allow it; nothing reaches the recorder before the consent.
    static void LogEvent(std::string_view backend, std::string_view name,
                         std::vector<std::pair<std::string, int64_t>> values = {});
    static constexpr size_t kMaxPending = 64;

    // Tests: a forced check status.
    static void SetStatusForTests(int32_t status);
    static void ResetForTests();
    static size_t pendingCount();

  private:
    static void Drain();
};
