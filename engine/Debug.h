#pragma once
// The engine's log: stderr, an optional log file, and a capture hook for tests.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Debug {
  public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Log(std::string_view msg);
    static void LogWarning(std::string_view msg);
    static void LogError(std::string_view msg);

    template <typename... A>
    static void LogFormat(fmt::format_string<A...> f, A&&... args) {
        Log(fmt::format(f, std::forward<A>(args)...));
    }
    template <typename... A>
    static void LogErrorFormat(fmt::format_string<A...> f, A&&... args) {
        LogError(fmt::format(f, std::forward<A>(args)...));
    }

    // Mirrors every line into this file (appended); empty path closes it.
    static void SetLogFile(const std::string& path);
    // Silences stderr (tests and benchmarks that expect failures).
    static void SetQuiet(bool quiet);
    static void Write(Level level, std::string_view msg);

    // Collects log lines while alive; nests (the innermost receives, then the outer ones).
    // Lines may come from another thread (the game-service worker): the readers answer copies
    // taken under the log's lock.
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<std::string> lines() const;
        std::vector<std::string> errors() const;
        bool Contains(std::string_view text) const;
        size_t Count(std::string_view text) const;
        void Clear();

      private:
        friend class Debug;
        std::vector<std::string> m_lines;
        std::vector<std::string> m_errors;
        Capture* m_outer = nullptr;
    };
};
