/*
 * A stateless front to Util::FileInOut. Only the text calls do work of their own, the encryption
 * step; the directory checks, removals and binary records are forwarded unchanged. Calls that take
 * a file come as one full path or as directory and file, except the file check, which needs both
 * parts.
 */
#pragma once
// Whole-text files, optionally encrypted with TextCrypt, and binary records; path rules as
// Util::FileInOut.
#include <optional>
#include <string>
#include <string_view>

#include "util/FileInOut.h"

class FileInOut {
  public:
    // Nothing when the file system or the decryption fails.
    static std::optional<std::string> ReadFile(std::string_view path, bool isEncryption);
    static std::optional<std::string> ReadFile(std::string_view dirPath, std::string_view filePath,
                                               bool isEncryption);
    // The flag is not recorded with the file, so a reader must pass the same value as the writer
    // did. False means that encryption or the write itself failed.
    static bool WriteFile(std::string_view path, std::string_view strWrite, bool isEncryption);
    static bool WriteFile(std::string_view dirPath, std::string_view filePath,
                          std::string_view strWrite, bool isEncryption);
    // A text literal must not stand in for the encryption flag.
    static std::optional<std::string> ReadFile(std::string_view, const char*) = delete;
    // Without this overload, WriteFile("dir", "file", "text") would compile as path, text and
    // flag, because a pointer converts to bool as true.
    static bool WriteFile(std::string_view, std::string_view, const char*) = delete;

    static bool CheckDirectoryEnable(std::string_view dirPath, bool isCreate) {
        return Util::FileInOut::CheckDirectoryEnable(dirPath, isCreate);
    }
    static bool CheckFileEnable(std::string_view dirPath, std::string_view filePath) {
        return Util::FileInOut::CheckFileEnable(dirPath, filePath);
    }
    static void RemoveFile(std::string_view path) { Util::FileInOut::RemoveFile(path); }
    static void RemoveFile(std::string_view dirPath, std::string_view filePath) {
        Util::FileInOut::RemoveFile(dirPath, filePath);
    }
    static void RemoveFileInDir(std::string_view dirPath) {
        Util::FileInOut::RemoveFileInDir(dirPath);
    }
    // Binary records take no encryption flag and are never passed through TextCrypt here.
    template <typename T>
    static bool WriteBinary(std::string_view path, const T& t) {
        return Util::FileInOut::WriteBinary(path, t);
    }
    template <typename T>
    static bool WriteBinary(std::string_view dir, std::string_view file, const T& t) {
        return Util::FileInOut::WriteBinary(dir, file, t);
    }
    // T appears only in the return type, so callers must name it, as in
    // ReadBInary<DailyBonusData>(path). The result is a plain T, with no separate sign of failure.
    template <typename T>
    static T ReadBInary(std::string_view path) {
        return Util::FileInOut::ReadBInary<T>(path);
    }
    template <typename T>
    static T ReadBInary(std::string_view dir, std::string_view file) {
        return Util::FileInOut::ReadBInary<T>(dir, file);
    }
};
