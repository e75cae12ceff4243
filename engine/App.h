#pragma once
// The program's shell: SDL start-up, the window (portrait, resizable, letterboxed) or a
// headless output, the renderer, and the frame. A frame is: the clock, input, the scene's
// updates, routines, late updates, deferred destruction, drawing (world through the main
// camera, then the UI canvases), and at its very end a requested scene switch.
//
// Headless runs open no window and no audio device. With the software renderer (the default
// there) they draw into a memory surface without any video driver, so pictures are exact;
// other renderers use a hidden window on SDL's offscreen driver. Tests step frames with an
// exact dt through Step. One App exists at a time.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/DrawList.h"
#include "engine/Renderer.h"

struct AppConfig {
    bool headless = false;
    // Window size in points (windowed) or output size in pixels (headless).
    int width = 540;
    int height = 960;
    // SDL render driver ("opengl", "software", ...); empty: software when headless, else
    // opengl with any accelerated one as fallback.
    std::string renderDriver;
    bool vsync = true;
    int targetFps = 60;
    bool audio = true;
    std::string title = "Orrivale";
};

class App {
  public:
    explicit App(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* instance() { return s_instance; }
    bool ok() const { return m_ok; }
    const AppConfig& config() const { return m_config; }

    // One frame of dt seconds.
    void Step(float dt);
    // Runs until Application::Quit, or for maxFrames frames when > 0 (headless frames last a
    // fixed 1/60 s). Answers the process exit code.
    int Run(int64_t maxFrames = 0);

    // Writes the next drawn frame to path (before it is presented).
    void RequestScreenshot(std::string path);
    bool screenshotFailed() const { return m_screenshotFailed; }
    // Hands the next drawn frame (RGBA32, freed after the call; null when the read failed) to
    // fn, once, after drawing and before presenting.
    void RequestCapture(std::function<void(SDL_Surface*)> fn);

    SDL_Window* window() const { return m_window; }
    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    const DrawList& drawList() const { return m_list; }
    const Renderer& renderer() const { return m_draw; }
    // Headless: changes the output size (letterbox tests, benchmarks).
    void ResizeOutput(int width, int height);

    // Microseconds of the last frame: everything but drawing, and drawing (until submitted).
    double lastUpdateMicros() const { return m_updateMicros; }
    double lastDrawMicros() const { return m_drawMicros; }

    // The parts of a frame, for tools that drive them separately.
    void RunFrameLogic(float dt);
    void DrawFrame();

  private:
    bool InitVideo();
    void RefreshOutputSize();
    void Dispatch(const SDL_Event& e);

    AppConfig m_config;
    bool m_ok = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // headless software output
    uint32_t m_sdlSystems = 0;
    DrawList m_list;
    Renderer m_draw;
    std::string m_screenshotPath;
    std::function<void(SDL_Surface*)> m_capture;
    bool m_screenshotFailed = false;
    double m_updateMicros = 0;
    double m_drawMicros = 0;
    float m_rasterScale = 0;  // pixels per canvas unit the sprites were rasterised at

    static inline App* s_instance = nullptr;
};
