/*
 * Funnels SDL events and process signals into three notices: pause, focus and quit. Phone
 * lifecycle events come through an SDL event watch, window events through HandleEvent, and signals
 * as a flag that PollSignals reads later. All of these end in SetPaused, SetFocused or Quit, which
 * ignore a request that changes nothing, so a change reported twice is announced once.
 */
#include "engine/Application.h"

#include <atomic>
#include <csignal>
#include <string>

#include "engine/Debug.h"

namespace {
std::atomic<bool> g_signal{false};
bool g_hooksInstalled = false;

// Only sets a flag: very little is allowed inside a signal handler, and Quit runs listeners that
// may allocate or write files.
extern "C" void OnSignal(int) {
    g_signal.store(true);
}

// Runs inside SDL_PushEvent (Android's activity thread): the game must save before the
// system freezes it, so this cannot wait for the next poll.
int SDLCALL Watch(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
            Application::SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::SetPaused(false);
            break;
        case SDL_APP_TERMINATING:
            Application::Quit();
            break;
        default:
            break;
    }
    // SDL ignores the result of an event watch, so the event still reaches the queue.
    return 0;
}
}  // namespace

// The application's events outlive every other static: services kept in statics leave them
// from their destructors at exit, whatever order those run in.
Event<bool>& Application::onPause() {
    static auto* e = new Event<bool>();
    return *e;
}
Event<bool>& Application::onFocus() {
    static auto* e = new Event<bool>();
    return *e;
}
Event<>& Application::onQuit() {
    static auto* e = new Event<>();
    return *e;
}

void Application::Quit() {
    if (s_quitting) return;
    // Set before the listeners run, so one that calls Quit again returns at once instead of
    // recursing.
    s_quitting = true;
    onQuit().Invoke();
}

bool Application::OpenURL(std::string_view url) {
    // SDL needs a terminated string, which a string_view does not promise.
    std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
        Debug::LogError(fmt::format("OpenURL failed: {}", SDL_GetError()));
        return false;
    }
    return true;
}

void Application::SetPaused(bool paused) {
    if (paused == s_paused) return;
    // Stored before the notice, so a listener that asks isPaused sees the new state.
    s_paused = paused;
    onPause().Invoke(paused);
}

void Application::SetFocused(bool focused) {
    if (focused == s_focused) return;
    s_focused = focused;
    onFocus().Invoke(focused);
}

void Application::InstallHooks() {
    if (g_hooksInstalled) return;
    g_hooksInstalled = true;
    SDL_AddEventWatch(Watch, nullptr);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

void Application::RemoveHooks() {
    // SDL matches a watch by function and user pointer, so the pair here must equal the one in
    // InstallHooks.
    if (!g_hooksInstalled) return;
    g_hooksInstalled = false;
    SDL_DelEventWatch(Watch, nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void Application::PollSignals() {
    // Reads and clears in one step: several signals between two polls make one quit, and one
    // landing during the call stays for the next.
    if (g_signal.exchange(false)) Quit();
}

void Application::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    Quit();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Sets the fields directly, so no notice is raised; subscribers and installed hooks stay as they
// are.
void Application::ResetForTests() {
    s_quitting = false;
    s_paused = false;
    s_focused = true;
    g_signal.store(false);
}
