#pragma once
// The analytics platform the back ends report through: an asynchronous dependency check
// (status 0: usable) and the collection switch. On desktop the "dependency" is the events
// file in the data folder ("analytics.jsonl"), which must open for appending; events are
// written one JSON object per line, only while collection is on and the player's consent
// allows it, and never with anything that identifies the player.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AnalyticsPlatform {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    enum DEPENDENCY_STATUS : int32_t { Available = 0, UnavailableOther = 1 };

    // Answers on a later frame (through FramePump), never inside the call.
    static void CheckDependenciesAsync(std::function<void(int32_t status)> done);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool collectionEnabled();

    // Consent as the start-up screens store it: a European country needs the accepted
    // European clause, Korea the agreed terms; elsewhere none is asked.
    static bool ConsentGiven();

    // Writes (or keeps until collection and consent allow it, at most kMaxPending) one event.
    static void LogEvent(std::string_view backend, std::string_view name,
                         std::vector<std::pair<std::string, int64_t>> values = {});
    static constexpr size_t kMaxPending = 64;

    // Tests: the folder written to (default: the data folder), and a forced check status.
    static void SetFolderForTests(std::string folder);
    static void SetStatusForTests(int32_t status);
    static void ResetForTests();
    static std::string FilePath();
    static size_t pendingCount();

  private:
    static void Drain();
};
