#pragma once
// Whether a desktop window is fully covered by other windows. SDL2 reports a window that is
// minimised, hidden or exposed, but not one that other windows cover. An X11 server tells a
// window that asks for visibility notices (VisibilityChangeMask): the watcher adds that mask
// to the ones SDL selected on its window and reads the notices from SDL's system events. On
// other window systems (Wayland, the browser, headless outputs) it learns nothing and never
// reports a covered window. Under a compositing window manager X11 reports every window as
// visible, so there too nothing is reported.
#include <SDL.h>

class WindowOcclusion {
  public:
    // Starts watching the window; false when its window system cannot tell.
    bool Watch(SDL_Window* window);
    void Stop();
    bool watching() const { return m_window != 0; }
    // Follows the window when SDL made its X11 window anew (a renderer that needs other
    // window flags does): called on each of SDL's window events, costs nothing otherwise.
    void Reselect();

    enum class Notice { Other, Covered, Visible };
    // What an event says about the watched window (Other for everything else).
    Notice Read(const SDL_Event& e) const;

  private:
    bool Select();

    SDL_Window* m_sdlWindow = nullptr;
    unsigned long m_window = 0;  // the X11 window that selects visibility notices
};
