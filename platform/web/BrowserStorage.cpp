#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"

namespace {
bool g_changed = false;
int g_lastResult = -1;
int g_stored = 0;
bool g_failing = false;

void MarkChanged() {
    g_changed = true;
}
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
    if (!g_failing)
        Debug::LogError(std::string("Storage: progress could not be saved in the browser (") +
                        (message ? message : "unknown error") + "); the game goes on");
    g_failing = true;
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
}

void BrowserStorage::FlushIfChanged() {
    if (g_changed && !PlayerPrefs::InTransaction()) Sync();
}

int BrowserStorage::lastResult() {
    return g_lastResult;
}

int BrowserStorage::storedCount() {
    return g_stored;
}
