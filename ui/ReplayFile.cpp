/*
 * Writes a replay as one line of JSON to a file named by score and seed alone, so saving the same
 * game again replaces the earlier file.
 */
#include "ui/ReplayFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "core/ReplayCodec.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace ReplayFile {

std::optional<std::string> Save(const ReplayData& replay) {
    const std::string& root = Application::persistentDataPath();
    if (root.empty()) return std::nullopt;
    std::error_code ec;
    auto folder = std::filesystem::path(root) / "replays";
    std::filesystem::create_directories(folder, ec);
    // Names come from numbers only, never from the replay's text.
    auto path = folder / fmt::format("orrivale-{}-{}.json", replay.score, replay.seed);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ReplayCodec::ToJson(replay) << "\n";
    // An existing folder leaves ec clear, so only a real failure counts; a stream that never
    // opened is still not good here.
    if (ec || !file.good()) {
        Debug::LogError(fmt::format("No file path : {}", path.string()));
        return std::nullopt;
    }
    return path.string();
}

}  // namespace ReplayFile
