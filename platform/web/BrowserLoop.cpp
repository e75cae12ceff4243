#include "platform/web/BrowserLoop.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/Application.h"
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace {
struct Loop {
    std::unique_ptr<App> app;
    double lastMs = 0;
    bool shown = false;
};
Loop g_loop;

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
    // 0 frames per second: the page's animation frame paces the loop.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
}
