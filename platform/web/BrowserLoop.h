#pragma once
// The frame loop of the browser build: one frame per animation frame of the page (no blocking
// loop), the canvas kept at the size the page gives it, and the stored preferences copied to
// persistent storage at the end of a frame that changed them. Only the browser build has this
// file; elsewhere main runs App::Run.
#include <memory>

class App;

namespace BrowserLoop {

// Keeps the app and returns at once; the page's animation frames then run it, after main has
// returned (nothing unwinds main's stack, which WebAssembly's exceptions would clean up).
void Start(std::unique_ptr<App> app);

// Makes the window match the canvas's size on the page; true when it changed.
bool FitCanvas(App& app);

}  // namespace BrowserLoop
