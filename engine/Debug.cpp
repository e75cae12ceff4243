#include "engine/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/FileWrite.h"

namespace {
// The game-service worker logs from its own thread: one lock keeps each line whole and the
// captures a test reads consistent with the writers.
std::mutex g_mutex;
FILE* g_logFile = nullptr;
bool g_quiet = false;
Debug::Capture* g_capture = nullptr;

// Installs f as the log file and closes the one it replaces.
void SwapLogFile(FILE* f) {
    FILE* old = nullptr;
    {
        std::lock_guard lock(g_mutex);
        old = std::exchange(g_logFile, f);
    }
    if (old) std::fclose(old);
}
}  // namespace

void Debug::Log(std::string_view msg) {
    Write(Level::Info, msg);
}
void Debug::LogWarning(std::string_view msg) {
    Write(Level::Warning, msg);
}
void Debug::LogError(std::string_view msg) {
    Write(Level::Error, msg);
}

void Debug::SetQuiet(bool quiet) {
    std::lock_guard lock(g_mutex);
    g_quiet = quiet;
}

void Debug::SetLogFile(const std::string& path) {
    SwapLogFile(nullptr);
    if (path.empty()) return;
    // Opened without blocking or following a link, and kept only when it is a regular file:
    // a FIFO or device in its place must not stall the start-up or swallow the log, and a
    // link must not send the log into the file it names.
    std::string why;
    int fd = FileWrite::OpenAppend(path, why);
    if (fd < 0) {
        LogError(fmt::format("Log file: {}; logging to the console only", why));
        return;
    }
    FILE* f = ::fdopen(fd, "a");
    if (!f) {
        ::close(fd);
        return;
    }
    SwapLogFile(f);
}

void Debug::Write(Level level, std::string_view msg) {
    const char* tag = level == Level::Error ? "[error] " : level == Level::Warning ? "[warn] " : "";
    std::lock_guard lock(g_mutex);
    for (Capture* c = g_capture; c; c = c->m_outer) {
        c->m_lines.emplace_back(msg);
        if (level == Level::Error) c->m_errors.emplace_back(msg);
    }
    bool captured = g_capture != nullptr;
#ifdef __EMSCRIPTEN__
    // The page shows each stream at its level: information on stdout goes to the console's
    // log, the error stream to its warnings (tagged) and errors.
    FILE* out = level == Level::Info ? stdout : stderr;
#else
    FILE* out = stderr;
#endif
    if (!g_quiet && !captured) std::fprintf(out, "%s%.*s\n", tag, (int)msg.size(), msg.data());
    if (g_logFile) {
        std::fprintf(g_logFile, "%s%.*s\n", tag, (int)msg.size(), msg.data());
        std::fflush(g_logFile);
    }
}

Debug::Capture::Capture() {
    std::lock_guard lock(g_mutex);
    m_outer = g_capture;
    g_capture = this;
}
Debug::Capture::~Capture() {
    std::lock_guard lock(g_mutex);
    g_capture = m_outer;
}

std::vector<std::string> Debug::Capture::lines() const {
    std::lock_guard lock(g_mutex);
    return m_lines;
}

std::vector<std::string> Debug::Capture::errors() const {
    std::lock_guard lock(g_mutex);
    return m_errors;
}

bool Debug::Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t Debug::Capture::Count(std::string_view text) const {
    std::lock_guard lock(g_mutex);
    size_t n = 0;
    for (const auto& l : m_lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void Debug::Capture::Clear() {
    std::lock_guard lock(g_mutex);
    m_lines.clear();
    m_errors.clear();
}
