#include "data/ProgressSave.h"

#include "core/GameEnums.h"
#include "core/IngameData.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/PlayerPrefs.h"

namespace {
bool g_armed = false;
bool g_pending = false;
bool g_storeWritable = false;
bool g_flushing = false;
int64_t g_writes = 0;
int64_t g_idle = 0;

// A save mid-tutorial would bank its points and stars, and the replayed tutorial would pay
// them again; the tutorial's data is stored as it found it.
bool TutorialRunning() {
    return PlayerPrefs::GetInt(SaveKeyString::TUTORIAL, 0) == 0 &&
           DataManager::ingame().state == GAME_STATE::TUTORIAL;
}
}  // namespace

void ProgressSave::Request() {
    // A watched replay changes nothing of the player's.
    if (g_armed && !g_flushing && !DataManager::isWatching()) g_pending = true;
}

bool ProgressSave::IsPending() {
    return g_pending;
}

void ProgressSave::Arm() {
    const auto s = PlayerPrefs::state();
    g_storeWritable = s == PlayerPrefs::State::Saving || s == PlayerPrefs::State::Memory ||
                      s == PlayerPrefs::State::Locked;
    g_armed = true;
    g_pending = false;
    g_writes = g_idle = 0;
}

void ProgressSave::Disarm() {
    g_armed = false;
    g_pending = false;
}

bool ProgressSave::IsArmed() {
    return g_armed;
}

bool ProgressSave::Flush() {
    if (!g_pending) {
        ++g_idle;
        return false;
    }
    g_pending = false;
    if (!g_armed || !g_storeWritable || DataManager::isWatching() || TutorialRunning() ||
        PlayerPrefs::state() == PlayerPrefs::State::OtherCopy)
        return false;
    g_flushing = true;
    const bool saved = DataLoader::Save();
    g_flushing = false;
    ++g_writes;
    return saved;
}

int64_t ProgressSave::writes() {
    return g_writes;
}

int64_t ProgressSave::idleFrames() {
    return g_idle;
}
