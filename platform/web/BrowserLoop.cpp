#include "platform/web/BrowserLoop.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/Application.h"
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

namespace {
struct Loop {
    std::unique_ptr<App> app;
    double lastMs = 0;
    bool shown = false;
    // The loop sleeps (paused, no animation frames) while the screen is still or the tab is
    // hidden; a timer or the next input wakes it.
    bool sleeping = false;
    long timer = 0;
    bool hidden = false;
};
Loop g_loop;

void Wake() {
    if (g_loop.timer) emscripten_clear_timeout(g_loop.timer);
    g_loop.timer = 0;
    if (!g_loop.sleeping || g_loop.hidden) return;
    g_loop.sleeping = false;
    emscripten_resume_main_loop();
}

void WakeByTimer(void*) {
    g_loop.timer = 0;
    Wake();
}

void Sleep(double seconds) {
    g_loop.sleeping = true;
    emscripten_pause_main_loop();
    if (seconds > 0) g_loop.timer = emscripten_set_timeout(WakeByTimer, seconds * 1000.0, nullptr);
}

// SDL hands every event it queues to this watch as the page raises it, so input wakes a
// sleeping loop at once, even though no frame runs to poll for it.
int SDLCALL WatchEvents(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_WINDOWEVENT:
        case SDL_QUIT:
            Wake();
            break;
        default:
            break;
    }
    return 0;
}

// A hidden tab is the game's background: nothing is drawn, the loop stops, sound holds
// (Application's pause notice) and the data is saved as when a phone app leaves the screen.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    const bool hidden = e->hidden != 0;
    if (hidden == g_loop.hidden) return EM_FALSE;
    g_loop.hidden = hidden;
    if (g_loop.app) g_loop.app->SetHidden(hidden);
    Application::SetPaused(hidden);
    BrowserStorage::FlushIfChanged();
    if (hidden) {
        if (g_loop.timer) emscripten_clear_timeout(g_loop.timer);
        g_loop.timer = 0;
        if (!g_loop.sleeping) Sleep(0);
    } else {
        // The first frame back counts as one slow frame, as a stall does on the desktop.
        Wake();
    }
    return EM_FALSE;
}

void Frame(void*) {
    App& app = *g_loop.app;
    const double now = emscripten_get_now();
    // A hidden page gets no frames: the first one back counts as one slow frame, as a stall
    // on the desktop does.
    float dt = g_loop.lastMs > 0 ? (float)std::clamp((now - g_loop.lastMs) / 1000.0, 0.0, 0.1)
                                 : 1.0f / 60.0f;
    g_loop.lastMs = now;
    BrowserLoop::FitCanvas(app);
    // Drawn only when something changed, as on the desktop: the page keeps showing the
    // last picture in between.
    app.StepLive(dt);
    BrowserStorage::FlushIfChanged();
    // Nothing moves: sleep until input, the next timed routine or the ambient tick, as the
    // desktop loop waits for events; the page keeps showing the last picture.
    const double idle = app.IdleWaitSeconds();
    if (idle > 0.001 && g_loop.shown && !Application::isQuitting()) Sleep(idle);
    if (!g_loop.shown) {
        g_loop.shown = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (Application::isQuitting()) emscripten_cancel_main_loop();
}
}  // namespace

bool BrowserLoop::FitCanvas(App& app) {
    SDL_Window* w = app.window();
    if (!w) return false;
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    const int cw = std::max(16, (int)cssW), ch = std::max(16, (int)cssH);
    if (cw == ww && ch == wh) return false;
    // SDL sends the size change that App answers by laying the game area out again.
    SDL_SetWindowSize(w, cw, ch);
    return true;
}

void BrowserLoop::Start(std::unique_ptr<App> app) {
    g_loop.app = std::move(app);
    g_loop.lastMs = 0;
    g_loop.shown = false;
    SDL_AddEventWatch(WatchEvents, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // 0 frames per second: the page's animation frame paces the loop.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
}
