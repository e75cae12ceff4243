#pragma once
// A shared game as a file: written as JSON under the data folder's "replays" folder, named
// by its score and seed, so tools (orrivale-sim verify) and other players can take it.
#include <optional>
#include <string>

#include "core/ReplayData.h"

namespace ReplayFile {

// The path written, or nothing (logged) when the folder or file cannot be written.
std::optional<std::string> Save(const ReplayData& replay);

}  // namespace ReplayFile
