/*
 * Reads, writes and deletes whole files, creating the folder first where needed. Calls that take
 * one path split it into folder and name and forward to the two-part forms, which hand the bytes
 * to Serialization. Text is decoded by its byte order mark on reading and written as the bytes
 * given. The filesystem calls report through error codes, so a failed disk operation does not
 * throw.
 */
#include "util/FileInOut.h"

#include <filesystem>
#include <fstream>

#include "util/TextCrypt.h"

namespace fs = std::filesystem;

namespace Util {

FileInOut::SplitPath FileInOut::Split(std::string_view path) {
    SplitPath out;
    size_t start = 0;
    // Runs one step past the end so that the last piece becomes the file name. a\b/c.txt gives
    // folder a/b/ and file c.txt; a path ending in a slash gives an empty name.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
        std::string_view piece = path.substr(start, i - start);
        if (i == path.size()) {
            out.file = std::string(piece);
        } else {
            out.dir.append(piece);
            out.dir += '/';
        }
        start = i + 1;
    }
    return out;
}

// Adds no separator: the folder must be empty or end in a slash, as Split leaves it.
std::string FileInOut::Join(std::string_view dir, std::string_view file) {
    std::string p(dir);
    p.append(file);
    return p;
}

bool FileInOut::CheckDirectoryEnable(std::string_view dirPath, bool isCreate) {
    if (dirPath.empty()) return true;  // the working directory
    std::error_code ec;
    fs::path dir{std::string(dirPath)};
    if (fs::is_directory(dir, ec)) return true;
    if (!isCreate) return false;
    fs::create_directories(dir, ec);
    // Checks the folder again rather than trusting the create call, so one made meanwhile by
    // another process counts as success.
    return fs::is_directory(dir, ec);
}

bool FileInOut::CheckFileEnable(std::string_view dirPath, std::string_view filePath) {
    if (!CheckDirectoryEnable(dirPath, false)) return false;
    std::error_code ec;
    return fs::is_regular_file(Join(dirPath, filePath), ec);
}

std::string FileInOut::DecodeText(std::string_view b) {
    // substr shortens to what is there, so input shorter than the mark simply does not match.
    auto starts = [&](std::string_view bom) { return b.substr(0, bom.size()) == bom; };
    if (starts("\xEF\xBB\xBF")) return std::string(b.substr(3));
    // Text that cannot be converted becomes empty, not a failed read.
    if (starts("\xFF\xFE")) return TextCrypt::Utf16LEToUtf8(b.substr(2)).value_or("");
    if (starts("\xFE\xFF")) {
        std::string swapped(b.substr(2));
        // Swaps each byte pair into little-endian order; the bound leaves an odd last byte in
        // place.
        for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
        return TextCrypt::Utf16LEToUtf8(swapped).value_or("");
    }
    return std::string(b);
}

std::optional<std::string> FileInOut::ReadFile(std::string_view path) {
    SplitPath p = Split(path);
    return ReadFile(p.dir, p.file);
}

std::optional<std::string> FileInOut::ReadFile(std::string_view dirPath,
                                               std::string_view filePath) {
    CheckDirectoryEnable(dirPath, true);
    auto bytes = Serialization::ReadOrCreate(Join(dirPath, filePath));
    if (!bytes) return std::nullopt;
    return DecodeText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool FileInOut::WriteFile(std::string_view path, std::string_view strWrite) {
    SplitPath p = Split(path);
    return WriteFile(p.dir, p.file, strWrite);
}

bool FileInOut::WriteFile(std::string_view dirPath, std::string_view filePath,
                          std::string_view strWrite) {
    // The result is not checked here; the outcome reported is that of the file write.
    CheckDirectoryEnable(dirPath, true);
    return Serialization::ReplaceFile(
        Join(dirPath, filePath),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(strWrite.data()),
                                 strWrite.size()));
}

void FileInOut::RemoveFile(std::string_view path) {
    SplitPath p = Split(path);
    RemoveFile(p.dir, p.file);
}

void FileInOut::RemoveFile(std::string_view dirPath, std::string_view filePath) {
    CheckDirectoryEnable(dirPath, true);
    std::error_code ec;
    fs::remove(Join(dirPath, filePath), ec);
}

void FileInOut::RemoveFileInDir(std::string_view dirPath) {
    if (dirPath.empty()) return;  // never the working directory
    std::error_code ec;
    // Deletes the folder itself along with everything below it.
    fs::remove_all(fs::path(std::string(dirPath)), ec);
}

}  // namespace Util
