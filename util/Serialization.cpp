/*
 * Converts bytes to and from strict Base64, and reads and replaces whole files. The header's
 * record templates call in here: stored texts pass through ToBase64 and FromBase64, while
 * WirteData and ReadData get a path from DataFilePath and go on to WriteOver and ReadOrCreate.
 * WriteOver ends in ReplaceFile, so the target changes by a single rename. The data folder is
 * shared state: changing it affects only paths built afterwards.
 */
#include "util/Serialization.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/FileWrite.h"
#include "engine/PlatformFiles.h"

namespace fs = std::filesystem;

namespace Util {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts kAlphabet: the character's byte is the index and its 6-bit value the entry, so 'A' gives
// 0 and '/' gives 63. Bytes outside the alphabet, '=' among them, stay -1, which FromBase64
// refuses.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    // Stops at 64 so that the array's closing NUL does not become a valid character.
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

// One string for the process, filled on first use. The lambda runs even when that first use is a
// set, whose assignment then replaces the default.
std::string& PersistentPath() {
    static std::string path = [] {
        std::string p = PlatformFiles::PrefPath();
        if (p.empty()) p = std::filesystem::temp_directory_path().string() + "/orrivale";
        return p;
    }();
    return path;
}
}  // namespace

std::string Serialization::ToBase64(std::span<const uint8_t> bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One leftover byte fills two characters and two fill three, with zero bits below: 0x4D gives
    // "TQ==", and 0x4D 0x61 gives "TWE=".
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Serialization::FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Only the last group may be padded. "TQ==" has pad 2, so its last two values count as
        // zero, n becomes 0x4D0000 and one byte comes out.
        int pad = 0;
        if (last) {
            if (text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        }
        int32_t v[4];
        for (int k = 0; k < 4; ++k) {
            if (k >= 4 - pad) {
                v[k] = 0;
                continue;
            }
            v[k] = kDecode[static_cast<uint8_t>(text[i + k])];
            if (v[k] < 0) return std::nullopt;  // '=' inside, or not in the alphabet
        }
        uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) |
                     uint32_t(v[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
        // Canonical form only: the bits that padding drops must be zero.
        if (pad == 2 && (n & 0xFFFF) != 0) return std::nullopt;
        // "TWE=" gives n = 0x4D6100 and passes; "TWF=" gives 0x4D6140 and is refused, so two
        // different texts cannot decode to the same bytes.
        if (pad == 1 && (n & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

void Serialization::SetPersistentDataPath(std::string path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    // Trailing separators are gone by now because DataFilePath adds its own: "/" becomes empty and
    // still yields "/data/{name}.data".
    PersistentPath() = std::move(path);
}

const std::string& Serialization::persistentDataPath() {
    return PersistentPath();
}

std::string Serialization::DataFilePath(std::string_view fileName) {
    return PersistentPath() + "/data/" + std::string(fileName) + ".data";
}

bool Serialization::ReplaceFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    fs::path target(path);
    fs::path parent = target.parent_path();
    // The error code is not looked at: a folder that could not be made shows up as mkstemp
    // failing.
    if (!parent.empty()) fs::create_directories(parent, ec);
    // The new text goes to a file beside the old one and takes its name only once it is
    // entirely on disk: a full disk or a crash leaves the previous file as it was.
    std::string tmpl = (parent.empty() ? fs::path(".") : parent).string() + "/." +
                       target.filename().string() + ".tmp-XXXXXX";
    // mkstemp writes the real name over the X's in tmpl, which rename and unlink use afterwards.
    // Sharing the target's folder keeps both names on one file system, as rename needs.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        Debug::LogError(fmt::format("Cannot write {}: {}", path, std::strerror(errno)));
        return false;
    }
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    // write may take fewer bytes than asked, so p and left move on by n until nothing is left; an
    // interrupted call is repeated.
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Saved before close and unlink can overwrite errno. A write that returned 0 may leave no
    // error number, and the message then uses EIO.
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    // close runs after a failure too, to release the descriptor, but its error counts only when
    // nothing failed before.
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmpl.c_str());
        Debug::LogError(fmt::format("Cannot write {}: {}", path, std::strerror(err ? err : EIO)));
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    int dirFd = ::open((parent.empty() ? fs::path(".") : parent).c_str(), O_RDONLY | O_DIRECTORY);
    // The file already has its new name here, so failing to open or flush the folder does not
    // change the answer.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// ReplaceFile swaps the whole file, so the old tail must be merged in first: 6 new bytes over a
// file of 10 give 10 bytes, the last 4 old. ReadData accepts such a tail through allowTail.
bool Serialization::WriteOver(const std::string& path, std::span<const uint8_t> bytes) {
    // The old bytes beyond the new ones stay, as a write over the start would leave them.
    std::vector<uint8_t> merged;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        auto old = ReadExisting(path);
        if (!old) {
            Debug::LogError(fmt::format("Cannot write {}: the old file cannot be read", path));
            return false;
        }
        merged = std::move(*old);
    }
    if (merged.size() < bytes.size()) merged.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), merged.begin());
    return ReplaceFile(path, merged);
}

std::optional<std::vector<uint8_t>> Serialization::ReadExisting(const std::string& path) {
    std::string error;
    auto text = FileRead::Whole(path, kMaxFileBytes, error);
    if (!text) {
        Debug::LogError(fmt::format("Cannot read {}", error));
        return std::nullopt;
    }
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::vector<uint8_t>> Serialization::ReadOrCreate(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // symlink_status looks at the link itself, so a link whose target is missing counts as present
    // and goes to ReadExisting instead of being created.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        // Created without following a link or blocking on what may appear in its place.
        std::string why;
        if (!FileWrite::CreateEmpty(path, why)) {
            Debug::LogError(fmt::format("Cannot create {}", why));
            return std::nullopt;
        }
        // An empty vector means a file without bytes, nullopt a failure; ReadData answers nothing
        // for both.
        return std::vector<uint8_t>{};
    }
    return ReadExisting(path);
}

}  // namespace Util
