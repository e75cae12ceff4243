#include "engine/Resources.h"

#include <filesystem>

#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Node.h"
#include "engine/PlatformFiles.h"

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
    const std::string base = PlatformFiles::BasePath();
    if (base.empty()) return ORRIVALE_DEFAULT_RES_DIR;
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
    // a FIFO would block. Phone assets are not on disk and go to the platform as they are.
    switch (FileRead::KindOf(fullPath)) {
        case FileRead::Kind::Other:
            Debug::LogError(fmt::format("Resources: {} is not a regular file", fullPath));
            return std::nullopt;
        case FileRead::Kind::Missing:
            return PlatformFiles::ReadAsset(fullPath, maxBytes);
        case FileRead::Kind::Regular:
            break;
    }
    std::string error;
    auto text = FileRead::Whole(fullPath, maxBytes, error);
    if (!text && FileRead::KindOf(fullPath) == FileRead::Kind::Regular)
        Debug::LogError(fmt::format("Resources: {}", error));
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::string base = PathOf(path);
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string p = base + ext;
        if (std::filesystem::is_regular_file(p))
            if (auto t = ReadFile(p)) return t;
    }
    // Phone assets are not visible to std::filesystem; let the platform try the plain names.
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
