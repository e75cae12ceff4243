#include "engine/Resources.h"

#include <SDL.h>

#include <filesystem>

#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Node.h"

namespace {
std::string& Root() {
    static std::string r = [] {
        // Beside the executable first (installed layouts), else the build's copy.
        if (char* base = SDL_GetBasePath()) {
            std::string p = std::string(base) + "resources";
            SDL_free(base);
            if (std::filesystem::is_directory(p)) return p;
        }
        return std::string(ORRIVALE_DEFAULT_RES_DIR);
    }();
    return r;
}
std::unordered_map<std::string, Resources::Factory>& Templates() {
    static std::unordered_map<std::string, Resources::Factory> t;
    return t;
}
}  // namespace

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
