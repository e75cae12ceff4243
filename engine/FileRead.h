#pragma once
// Whole-file reads that cannot hang or exhaust memory: only regular files are read (a
// directory, FIFO or device is refused without blocking on it), and only up to a limit.
#include <cstddef>
#include <optional>
#include <string>

class FileRead {
  public:
    enum class Kind { Missing, Regular, Other };
    // What lies at path (following links), without opening it.
    static Kind KindOf(const std::string& path);

    // The file's bytes; nothing, with the reason in `error`, when it is missing, not a
    // regular file, unreadable or longer than maxBytes.
    static std::optional<std::string> Whole(const std::string& path, size_t maxBytes,
                                            std::string& error);
};
