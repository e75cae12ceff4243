#include "platform/desktop/AnalyticsFile.h"

#include <cstdio>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/AnalyticsPlatform.h"

AnalyticsFile::AnalyticsFile(std::string folder) : m_folder(std::move(folder)) {}

std::string AnalyticsFile::Folder() const {
    return m_folder.empty() ? Application::persistentDataPath() : m_folder;
}

std::string AnalyticsFile::FilePath() const {
    return Folder() + "/" + kFileName;
}

// Opening for append is the whole dependency of these back ends.
int32_t AnalyticsFile::CheckDependencies() {
    if (Folder().empty()) return AnalyticsPlatform::UnavailableOther;
    FILE* f = std::fopen(FilePath().c_str(), "ab");
    if (!f) return AnalyticsPlatform::UnavailableOther;
    std::fclose(f);
    return AnalyticsPlatform::Available;
}

bool AnalyticsFile::Record(const std::deque<std::string>& events) {
    FILE* f = std::fopen(FilePath().c_str(), "ab");
    if (!f) {
        if (!m_loggedWriteFault)
            Debug::LogError(fmt::format("Analytics file not writable : {0}", FilePath()));
        m_loggedWriteFault = true;
        return false;
    }
    for (const std::string& line : events) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
    }
    std::fclose(f);
    return true;
}
