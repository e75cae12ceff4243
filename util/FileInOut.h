#pragma once
// Whole-text files and binary records on disk. A single `path` is split at every '/' and '\\':
// the last piece is the file name, the others (each followed by '/') the directory. The
// two-part forms take a directory ending in a separator and a file name.
#include <optional>
#include <string>
#include <string_view>

#include "util/Serialization.h"

namespace Util {

class FileInOut {
  public:
    struct SplitPath {
        std::string dir;  // "" or ending in '/'
        std::string file;
    };
    static SplitPath Split(std::string_view path);

    // Creates the directory and an empty file when missing; answers the text (UTF-8; a UTF-8
    // or UTF-16 byte-order mark is honoured), or nothing when the file system refuses.
    static std::optional<std::string> ReadFile(std::string_view path);
    static std::optional<std::string> ReadFile(std::string_view dirPath, std::string_view filePath);
    // Creates the directory when missing and replaces the file with the text (no BOM).
    static bool WriteFile(std::string_view path, std::string_view strWrite);
    static bool WriteFile(std::string_view dirPath, std::string_view filePath,
                          std::string_view strWrite);

    static bool CheckDirectoryEnable(std::string_view dirPath, bool isCreate);
    static bool CheckFileEnable(std::string_view dirPath, std::string_view filePath);
    static void RemoveFile(std::string_view path);
    static void RemoveFile(std::string_view dirPath, std::string_view filePath);
    // Deletes the directory with everything in it.
    static void RemoveFileInDir(std::string_view dirPath);

    // Writes the record over the start of the file (created if missing, not emptied first).
    template <typename T>
    static bool WriteBinary(std::string_view path, const T& t) {
        SplitPath p = Split(path);
        CheckDirectoryEnable(p.dir, true);
        return WriteBinary(p.dir, p.file, t);
    }
    template <typename T>
    static bool WriteBinary(std::string_view dir, std::string_view file, const T& t) {
        if (!dir.empty() && !CheckDirectoryEnable(dir, false)) return false;
        return Serialization::WriteOver(Join(dir, file), Serialization::GetSerialize(t));
    }
    // One record of type T from the file; an empty T when it is missing or unreadable.
    template <typename T>
    static T ReadBInary(std::string_view path) {
        SplitPath p = Split(path);
        return ReadBInary<T>(p.dir, p.file);
    }
    template <typename T>
    static T ReadBInary(std::string_view dir, std::string_view file) {
        T value{};
        if (!CheckFileEnable(dir, file)) return value;
        auto bytes = Serialization::ReadExisting(Join(dir, file));
        if (!bytes || !Serialization::ReadBytes(std::span<const uint8_t>(*bytes), value, true))
            return T{};
        return value;
    }

    static std::string Join(std::string_view dir, std::string_view file);
    // UTF-8 text from file bytes, honouring a byte-order mark.
    static std::string DecodeText(std::string_view bytes);
};

}  // namespace Util
