#include "server/GameReplayVerifier.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "core/ModelStartup.h"
#include "core/ReplayVerifier.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"

namespace {
std::atomic<bool> g_tablesLoaded{false};
}

bool GameReplayVerifier::LoadTables(const std::string& resDir, std::string& error) {
    Resources::SetRoot(resDir);
    // The rules read only the tables; the preferences they sit beside stay in memory.
    PlayerPrefs::OpenInMemory();
    bool ok = ModelStartup::LoadData(error);
    g_tablesLoaded = ok;
    return ok;
}

ReplayVerdict GameReplayVerifier::Verify(std::string_view replayJson) {
    ReplayVerdict v;
    if (!g_tablesLoaded) {
        v.reason = "the server has no game tables";
        return v;
    }
    // The tables are read-only once loaded: requests replay side by side.
    ReplayVerifier::Result r = ReplayVerifier::Verify(replayJson);
    v.ok = r.ok;
    v.score = r.score;
    v.reason =
        r.ok ? ""
             : (r.failedMove >= 0 ? "move " + std::to_string(r.failedMove) + ": " : "") + r.reason;
    if (r.ok) {
        // A game is its seed and its moves: the same game sent again, however it is spelled,
        // has the same id.
        auto j = nlohmann::json::parse(replayJson, nullptr, false);
        if (j.is_object() && j.contains("seed") && j["seed"].is_number_unsigned())
            v.replayId = std::to_string(j["seed"].get<uint64_t>()) + ":" + std::to_string(r.moves) +
                         ":" + std::to_string(r.score);
    }
    return v;
}
