/*
 * Keeps two replays as link text in the preferences. Each read decodes the text anew, and text
 * that does not decode is logged and counts as no replay.
 */
#include "data/ReplayStore.h"

#include "core/ReplayCodec.h"
#include "data/SaveKeyString.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {
std::optional<ReplayData> Read(std::string_view key) {
    std::string text = PlayerPrefs::GetString(key);
    if (text.empty()) return std::nullopt;
    std::string why;
    auto replay = ReplayCodec::FromLink(text, why);
    if (!replay) Debug::LogError(fmt::format("No Key_{} : {}", key, why));
    return replay;
}
}  // namespace

namespace ReplayStore {

void Keep(const ReplayData& replay) {
    if (!replay.isComplete) return;
    std::string link = ReplayCodec::ToLink(replay);
    PlayerPrefs::SetString(SaveKeyString::REPLAY_LAST, link);
    // An unreadable best counts as none, so this game takes its place; at equal scores, say 500
    // and 500, the newer one wins.
    auto best = Best();
    if (!best || replay.score >= best->score)
        PlayerPrefs::SetString(SaveKeyString::REPLAY_BEST, link);
}

std::optional<ReplayData> Last() {
    return Read(SaveKeyString::REPLAY_LAST);
}

std::optional<ReplayData> Best() {
    return Read(SaveKeyString::REPLAY_BEST);
}

}  // namespace ReplayStore
