#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "platform/desktop/GameServiceStore.h"
#include "platform/desktop/OnlineOutbox.h"
#include "ui/TranslateManager.h"

namespace {
bool g_changed = false;
int g_lastResult = -1;
int g_stored = 0;
bool g_failing = false;
bool g_toldFull = false;
double g_lastCopy = -1e9;  // when the last copy started, seconds since the program started

void MarkChanged() {
    g_changed = true;
}

EM_JS(void, orrivale_storage_full, (const char* text), {
    if (Module.onStorageFull) Module.onStorageFull(UTF8ToString(text));
});
}  // namespace

// Answers from the page's copy (pre.js). A failure is logged once until a copy succeeds
// again, so a full disk does not fill the log on every move.
extern "C" EMSCRIPTEN_KEEPALIVE void orrivale_web_storage_result(int ok, const char* message) {
    g_lastResult = ok ? 1 : 0;
    if (ok) {
        ++g_stored;
        if (g_failing) Debug::Log("Storage: progress is saved again");
        g_failing = false;
        return;
    }
    const std::string why = message ? message : "unknown error";
    if (!g_failing)
        Debug::LogError("Storage: progress could not be saved in the browser (" + why +
                        "); the game goes on");
    g_failing = true;
    // A full storage is the player's to fix: said on screen once, as a missing storage is.
    if (why.find("QuotaExceededError") != std::string::npos && !g_toldFull) {
        g_toldFull = true;
        orrivale_storage_full(TranslateManager::Instance().GetTranslateText("normal301").c_str());
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void orrivale_web_page_hidden(int hidden) {
    BrowserStorage::OnPageHidden(hidden != 0);
}

const char* BrowserStorage::DataFolder() {
    return "/save";
}

namespace {
EM_JS(void, orrivale_sync, (int urgent), {
    if (Module.orrivaleSync) Module.orrivaleSync(urgent);
});

void SyncNow(bool urgent) {
    g_changed = false;
    orrivale_sync(urgent ? 1 : 0);
}
}  // namespace

void BrowserStorage::Sync() {
    SyncNow(false);
}

void BrowserStorage::OnPageHidden(bool hidden) {
    Application::SetPaused(hidden);
    // The page may be gone before any answer comes back: the copy is issued at once.
    if (hidden) SyncNow(true);
}

void BrowserStorage::Install() {
    PlayerPrefs::SetChangeHook(&MarkChanged);
    GameServiceStore::SetChangeHook(&MarkChanged);
    OnlineOutbox::SetChangeHook(&MarkChanged);
}

void BrowserStorage::FlushIfChanged() {
    // A burst of changes (a credit every frame) costs one copy per interval; none waits
    // longer than that interval plus the copy itself.
    const double now = Time::realtimeSinceStartup;
    if (g_changed && !PlayerPrefs::InTransaction() && now - g_lastCopy >= kCopyInterval) {
        g_lastCopy = now;
        Sync();
    }
}

int BrowserStorage::lastResult() {
    return g_lastResult;
}

int BrowserStorage::storedCount() {
    return g_stored;
}
