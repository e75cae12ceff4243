#pragma once
// The frame loop of the browser build: one frame per animation frame of the page (no blocking
// loop), the canvas kept at the size the page gives it, and the stored preferences copied to
// persistent storage at the end of a frame that changed them. On the desktop it is App::Run.
class App;

namespace BrowserLoop {

// Never returns in the browser (the page keeps calling the frame); elsewhere answers App::Run.
int Run(App& app);

// Makes the window match the canvas's size on the page; true when it changed.
bool FitCanvas(App& app);

}  // namespace BrowserLoop
