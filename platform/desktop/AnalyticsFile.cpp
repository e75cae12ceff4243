/*
 * Appends analytics events to a file in the data folder, one line per event. The dependency check
 * and Record both open the file anew through Open and close it again, so no descriptor is held
 * between calls. They share the flag that keeps a failed open to one log line per object.
 */
#include "platform/desktop/AnalyticsFile.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/FileWrite.h"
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
    // Without this check FilePath would give "/analytics.jsonl", a file at the root of the file
    // system.
    if (Folder().empty()) return AnalyticsPlatform::UnavailableOther;
    int fd = Open();
    if (fd < 0) return AnalyticsPlatform::UnavailableOther;
    ::close(fd);
    return AnalyticsPlatform::Available;
}

int AnalyticsFile::Open() {
    // Never through a link or into a FIFO or device: one line in the log, then no events.
    std::string why;
    int fd = FileWrite::OpenAppend(FilePath(), why);
    if (fd < 0 && !m_loggedWriteFault) {
        Debug::LogError(fmt::format("Analytics file not writable : {0} ({1})", FilePath(), why));
        m_loggedWriteFault = true;
    }
    return fd;
}

bool AnalyticsFile::Record(const std::deque<std::string>& events) {
    int fd = Open();
    if (fd < 0) return false;
    std::string text;
    for (const std::string& line : events) {
        text += line;
        text += '\n';
    }
    // write may take fewer bytes than asked, so the loop goes on from done until the text is out.
    // A call interrupted by a signal is retried; a result of 0 counts as failure, which keeps the
    // loop from spinning.
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}
