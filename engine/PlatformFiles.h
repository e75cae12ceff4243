#pragma once
// What the engine core asks of the system it runs on: the program's own folder, the user's
// data folder, and reading a file the file system does not show (a phone's packaged assets).
// The core answers from the plain file system; the drawing engine installs SDL's answers, so
// the same code finds its folders on a phone.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace PlatformFiles {

struct Hooks {
    std::function<std::string()> basePath;  // the executable's folder, ending in '/'
    std::function<std::string()> prefPath;  // the game's data folder, no trailing '/'
    // A file outside the file system's view, up to maxBytes; nothing when absent.
    std::function<std::optional<std::string>(const std::string& path, size_t maxBytes)> readAsset;
};
// Hooks left empty keep the core's own answer.
void Install(Hooks hooks);

// Empty when unknown.
std::string BasePath();
// The folder the game keeps its data in (created); empty when there is none.
std::string PrefPath();
// Nothing when there is no such asset (or no asset store at all).
std::optional<std::string> ReadAsset(const std::string& path, size_t maxBytes);

}  // namespace PlatformFiles
