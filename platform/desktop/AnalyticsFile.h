#pragma once
// Analytics on desktop and in the browser: the back ends' "dependency" is the events file
// "analytics.jsonl" in the data folder, which must open for appending; events are appended
// one JSON object per line.
#include <string>

#include "services/IAnalyticsPlatform.h"

class AnalyticsFile : public IAnalyticsPlatform {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // folder: where the file goes (empty: the data folder at the time of each write).
    explicit AnalyticsFile(std::string folder = {});

    int32_t CheckDependencies() override;
    bool Record(const std::deque<std::string>& events) override;

    std::string FilePath() const;

  private:
    std::string Folder() const;
    int Open();  // a descriptor for appending, or -1 (logged once)

    std::string m_folder;
    bool m_loggedWriteFault = false;
};
