#include "engine/Resources.h"

#include <SDL.h>

#include <filesystem>

#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Node.h"

namespace {
std::string& Root() {
    static std::string r = Resources::DefaultRoot();
    return r;
}
std::unordered_map<std::string, Resources::Factory>& Templates() {
    static std::unordered_map<std::string, Resources::Factory> t;
    return t;
}
}  // namespace

std::string Resources::DefaultRoot() {
    char* raw = SDL_GetBasePath();
    if (!raw) return ORRIVALE_DEFAULT_RES_DIR;
    const std::string base = raw;
    SDL_free(raw);
    return RootFor(base);
}

std::string Resources::RootFor(const std::string& exeDir) {
    namespace fs = std::filesystem;
    const fs::path base(exeDir);
    // The build tree and portable copies keep the content beside the executable.
    if (fs::path beside = base / "resources"; fs::is_directory(beside)) return beside.string();
#ifdef __EMSCRIPTEN__
    return ORRIVALE_DEFAULT_RES_DIR;  // the page's preloaded files sit at the build's path
#else
    // An installed game finds it from its own place, so any prefix works.
    const fs::path installed = (base / ORRIVALE_RES_FROM_BIN).lexically_normal();
    if (fs::is_directory(installed)) return installed.string();
    // Programs in the build tree (tests, tools) use the build's copy; an installed binary
    // whose content is gone reports the installed place, not a build folder elsewhere.
    const std::string build = ORRIVALE_BUILD_DIR;
    if (exeDir.compare(0, build.size(), build) == 0) return ORRIVALE_DEFAULT_RES_DIR;
    return installed.string();
#endif
}

void Resources::SetRoot(std::string root) {
    Root() = std::move(root);
}
const std::string& Resources::root() {
    return Root();
}

std::string Resources::PathOf(std::string_view relative) {
    return Root() + "/" + std::string(relative);
}

std::optional<std::string> Resources::ReadFile(const std::string& fullPath, size_t maxBytes) {
    // On disk only a regular file is read: a directory or device would read without end and
    // a FIFO would block. Phone assets are not on disk and go to SDL as they are.
    if (FileRead::KindOf(fullPath) == FileRead::Kind::Other) {
        Debug::LogError(fmt::format("Resources: {} is not a regular file", fullPath));
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string out;
    Sint64 size = SDL_RWsize(rw);
    if (size > 0 && static_cast<uint64_t>(size) <= maxBytes) out.reserve(static_cast<size_t>(size));
    char buf[16384];
    size_t got;
    while ((got = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) {
        if (out.size() + got > maxBytes) {
            SDL_RWclose(rw);
            Debug::LogError(
                fmt::format("Resources: {} is larger than {} bytes", fullPath, maxBytes));
            return std::nullopt;
        }
        out.append(buf, got);
    }
    SDL_RWclose(rw);
    return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::string base = PathOf(path);
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string p = base + ext;
        if (std::filesystem::is_regular_file(p))
            if (auto t = ReadFile(p)) return t;
    }
    // Android assets are not visible to std::filesystem; let SDL try the plain names.
    for (const char* ext : {".json", ".txt"})
        if (auto t = ReadFile(base + ext)) return t;
    Debug::LogError(fmt::format("No Resources = {}", path));
    return std::nullopt;
}

void Resources::RegisterTemplate(std::string name, Factory factory) {
    Templates()[std::move(name)] = std::move(factory);
}

bool Resources::HasTemplate(std::string_view name) {
    return Templates().count(std::string(name)) > 0;
}

std::unique_ptr<Node> Resources::Instantiate(std::string_view name) {
    auto it = Templates().find(std::string(name));
    if (it == Templates().end()) {
        Debug::LogError(fmt::format("No Resources = {}", name));
        return nullptr;
    }
    auto n = it->second();
    if (n) n->SetName(std::string(name));
    return n;
}

void Resources::ClearTemplates() {
    Templates().clear();
}
