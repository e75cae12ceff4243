#include "engine/Debug.h"

#include <cstdio>

namespace {
FILE* g_logFile = nullptr;
bool g_quiet = false;
Debug::Capture* g_capture = nullptr;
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
    g_quiet = quiet;
}

void Debug::SetLogFile(const std::string& path) {
    if (g_logFile) std::fclose(g_logFile);
    g_logFile = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Debug::Write(Level level, std::string_view msg) {
    const char* tag = level == Level::Error ? "[error] " : level == Level::Warning ? "[warn] " : "";
    for (Capture* c = g_capture; c; c = c->m_outer) {
        c->m_lines.emplace_back(msg);
        if (level == Level::Error) c->m_errors.emplace_back(msg);
    }
    bool captured = g_capture != nullptr;
    if (!g_quiet && !captured) std::fprintf(stderr, "%s%.*s\n", tag, (int)msg.size(), msg.data());
    if (g_logFile) {
        std::fprintf(g_logFile, "%s%.*s\n", tag, (int)msg.size(), msg.data());
        std::fflush(g_logFile);
    }
}

Debug::Capture::Capture() : m_outer(g_capture) {
    g_capture = this;
}
Debug::Capture::~Capture() {
    g_capture = m_outer;
}

bool Debug::Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t Debug::Capture::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : m_lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void Debug::Capture::Clear() {
    m_lines.clear();
    m_errors.clear();
}
