/*
 * Answers each folder or asset question from an installed hook when there is one, and otherwise
 * from the process's own link, the environment, or with nothing.
 */
#include "engine/PlatformFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace PlatformFiles {
namespace {

Hooks& Installed() {
    static Hooks h;
    return h;
}

std::string OwnBasePath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    std::string dir = exe.parent_path().string();
    // The slash is added back because parent_path drops it: /opt/game/run gives /opt/game/.
    return dir.empty() ? std::string() : dir + "/";
}

// The XDG data folder, as SDL finds it on a desktop.
std::string OwnPrefPath() {
    std::filesystem::path base;
    // A variable set to an empty string counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    const auto dir = base / "Orrivale" / "Orrivale";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return {};
    return dir.string();
}

}  // namespace

void Install(Hooks hooks) {
    // Replaces the whole set, so a hook left empty here also drops one installed earlier.
    Installed() = std::move(hooks);
}

std::string BasePath() {
    return Installed().basePath ? Installed().basePath() : OwnBasePath();
}

std::string PrefPath() {
    return Installed().prefPath ? Installed().prefPath() : OwnPrefPath();
}

std::optional<std::string> ReadAsset(const std::string& path, size_t maxBytes) {
    if (!Installed().readAsset) return std::nullopt;
    return Installed().readAsset(path, maxBytes);
}

}  // namespace PlatformFiles
