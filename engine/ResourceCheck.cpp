#include "engine/ResourceCheck.h"

#include <SDL.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Resources.h"

namespace {

bool Readable(const std::string& path) {
    // On disk, as Resources::ReadFile reads it: only a regular file, opened without blocking,
    // so a FIFO or device in a content file's place cannot stall the start.
    switch (FileRead::KindOf(path)) {
        case FileRead::Kind::Other:
            Debug::LogError(fmt::format("Resources: {} is not a regular file", path));
            return false;
        case FileRead::Kind::Regular: {
            int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return false;
            ::close(fd);
            return true;
        }
        case FileRead::Kind::Missing:
            break;
    }
    // Not on disk: packaged phone assets are reached through SDL_RWops.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

}  // namespace

std::vector<std::string> ResourceCheck::Missing(const std::string& root) {
    std::vector<std::string> missing;
    auto list = Resources::ReadFile(root + "/" + kManifest);
    if (!list) {
        // Without the manifest nothing else can be checked, so it is the sole entry.
        missing.emplace_back(kManifest);
        return missing;
    }
    std::istringstream in(*list);
    std::string line;
    while (std::getline(in, line)) {
        // With CRLF line ends getline leaves the carriage return, which would become part of the
        // file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!Readable(root + "/" + line)) missing.push_back(line);
    }
    return missing;
}

std::string ResourceCheck::Verify(const std::string& root) {
#ifndef __ANDROID__  // phone assets are not files; the manifest check below still reads them
    std::error_code ec;
    // The error_code overload answers false on failure instead of throwing.
    if (!std::filesystem::is_directory(root, ec))
        return fmt::format(
            "The game's content folder {} is missing. Reinstall Orrivale, or point --res-dir "
            "at a complete copy.",
            root);
#endif
    const std::vector<std::string> missing = Missing(root);
    if (missing.empty()) return {};
    std::string names;
    // With eight missing files this lists six names, and the next line adds "and 2 more".
    for (size_t i = 0; i < missing.size() && i < kNamed; ++i) names += (i ? ", " : "") + missing[i];
    if (missing.size() > kNamed) names += fmt::format(" and {} more", missing.size() - kNamed);
    return fmt::format(
        "The game's content folder {} is incomplete or unreadable: {} missing ({}). "
        "Reinstall Orrivale, or point --res-dir at a complete copy.",
        root, missing.size() == 1 ? "one file is" : fmt::format("{} files are", missing.size()),
        names);
}
