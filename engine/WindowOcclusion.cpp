#include "engine/WindowOcclusion.h"

#include <SDL_syswm.h>

#include "engine/Debug.h"

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// libX11 is opened at run time, as SDL's own X11 backend does, so the program needs no link
// to it and still starts on a machine without X11.
struct X11Calls {
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    int (*flush)(Display*) = nullptr;
    bool loaded = false;
    bool tried = false;
};

X11Calls& X11() {
    static X11Calls x;
    if (x.tried) return x;
    x.tried = true;
    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return x;
    x.getAttributes =
        reinterpret_cast<decltype(x.getAttributes)>(SDL_LoadFunction(lib, "XGetWindowAttributes"));
    x.selectInput =
        reinterpret_cast<decltype(x.selectInput)>(SDL_LoadFunction(lib, "XSelectInput"));
    x.flush = reinterpret_cast<decltype(x.flush)>(SDL_LoadFunction(lib, "XFlush"));
    x.loaded = x.getAttributes && x.selectInput && x.flush;
    return x;  // the library stays open for the process, as SDL keeps its own handle
}

}  // namespace

bool WindowOcclusion::Watch(SDL_Window* window) {
    Stop();
    if (!window) return false;
    m_sdlWindow = window;
    if (!Select()) {
        Stop();
        return false;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

bool WindowOcclusion::Select() {
    // SDL makes its X11 window anew when a renderer needs other window flags: the window is
    // asked for each time.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    X11Calls& x = X11();
    if (!x.loaded) {
        Debug::LogWarning("libX11 not found: a covered window keeps drawing");
        return false;
    }
    Display* display = info.info.x11.display;
    const Window w = info.info.x11.window;
    if (w == m_window) return true;
    XWindowAttributes attrs{};
    if (!x.getAttributes(display, w, &attrs)) return false;
    // The event mask is this connection's own: SDL's masks stay, visibility joins them.
    x.selectInput(display, w, attrs.your_event_mask | VisibilityChangeMask);
    x.flush(display);
    m_window = w;
    return true;
}

void WindowOcclusion::Reselect() {
    if (m_window) Select();
}

void WindowOcclusion::Stop() {
    if (m_window) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    m_window = 0;
    m_sdlWindow = nullptr;
}

WindowOcclusion::Notice WindowOcclusion::Read(const SDL_Event& e) const {
    if (!m_window || e.type != SDL_SYSWMEVENT || !e.syswm.msg ||
        e.syswm.msg->subsystem != SDL_SYSWM_X11)
        return Notice::Other;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type != VisibilityNotify || x.xvisibility.window != m_window) return Notice::Other;
    return x.xvisibility.state == VisibilityFullyObscured ? Notice::Covered : Notice::Visible;
}

#else

bool WindowOcclusion::Watch(SDL_Window*) {
    return false;
}

void WindowOcclusion::Stop() {}

void WindowOcclusion::Reselect() {}

WindowOcclusion::Notice WindowOcclusion::Read(const SDL_Event&) const {
    return Notice::Other;
}

#endif
