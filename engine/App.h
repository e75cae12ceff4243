#pragma once
// The program's shell: SDL start-up, the window (portrait, resizable, letterboxed) or a
// headless output, the renderer, and the frame. A frame is: the clock, input, the scene's
// updates, routines, late updates, deferred destruction, drawing (world through the main
// camera, then the UI canvases), and at its very end a requested scene switch.
//
// The live loop draws only frames whose picture changed and, while nothing moves, waits for
// input (SDL_WaitEventTimeout) instead of spinning at the frame rate. A window nobody can see
// (minimised, hidden, covered by other windows where X11 tells, a hidden browser tab) draws
// nothing at all and wakes only a few times a second to keep the game's clock and routines
// going.
//
// Headless runs open no window and no audio device. With the software renderer (the default
// there) they draw into a memory surface without any video driver, so pictures are exact;
// other renderers use a hidden window on SDL's offscreen driver. Tests step frames with an
// exact dt through Step. One App exists at a time.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/DrawList.h"
#include "engine/Renderer.h"
#include "engine/WindowOcclusion.h"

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
    // Content path of the window's icon (an SVG, rasterised at kIconSize); empty: none.
    std::string icon;
    static constexpr int kIconSize = 128;
};

class App {
  public:
    explicit App(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* instance() { return s_instance; }
    // SDL's software renderer works out a triangle's area in 32-bit fixed point: a triangle
    // spanning more pixels than this overflows it and crashes inside SDL. The sky fills the
    // whole output, so the output itself must stay within the limit.
    static constexpr int64_t kMaxSoftwarePixels = int64_t(1) << 23;
    static bool FitsSoftwareRenderer(int width, int height) {
        return width > 0 && height > 0 && int64_t(width) * height <= kMaxSoftwarePixels;
    }
    // Run once at the end of every frame's logic, after the scene and its routines (the game
    // writes its progress from there). Null: none.
    static void SetFrameEndHook(void (*hook)()) { s_frameEndHook = hook; }
    bool ok() const { return m_ok; }
    // Whether the window was given its icon.
    bool hasWindowIcon() const { return m_hasWindowIcon; }
    const AppConfig& config() const { return m_config; }
    // The frame rate the windowed loop paces itself to.
    void SetTargetFps(int fps) { m_config.targetFps = fps; }

    // One frame of dt seconds, always drawn (tests and tools look at every frame).
    void Step(float dt);
    // One frame of dt seconds, drawn only when its picture differs from the one on screen;
    // answers whether it drew. The live loops (desktop and browser) run on this.
    bool StepLive(float dt);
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

    // The parts of a frame, for tools that drive them separately. DrawFrame draws the whole
    // picture straight to the output.
    void RunFrameLogic(float dt);
    void DrawFrame();
    // What the live loop draws: the picture is kept in a texture of the output's size and only
    // the rectangle around the items that changed since the last frame is drawn again into it
    // (all items over it, in order, so the pixels come out as a full draw makes them); the
    // texture is then copied out. Whole frames when much changed, the sizes, camera or
    // textures changed, a screenshot is due, or the renderer has no render targets.
    void DrawFrameLive();
    // The output pixels the last DrawFrameLive drew again, as one bounding rectangle (the whole
    // output for a full frame).
    const SDL_Rect& lastDirtyRect() const { return m_lastDirty; }

    // After RunFrameLogic: whether the frame's picture differs from the last one drawn (a
    // changed draw list, a new or changed texture, a resize or expose, a screenshot request).
    bool NeedsRedraw() const;
    // Asks for the next frame to be drawn whatever it shows.
    void ForceRedraw() { m_redrawForced = true; }
    // How long the loop may wait for input before the next frame: 0 while anything moves or
    // a routine waits for the next frame; once the screen has been still for a few frames,
    // until the next timed routine or ambient tick (at most kMaxIdleWait).
    double IdleWaitSeconds() const;
    static constexpr double kMaxIdleWait = 0.1;
    // How long a frame of an unseen window may wait (see SetHidden).
    static constexpr double kHiddenWait = 0.25;
    static constexpr int kStillFramesBeforeIdle = 4;
    // Whether the window cannot be seen: set from SDL's window events (minimised, hidden,
    // shown, restored, exposed) and by a platform that knows more (a hidden browser tab, a
    // window fully covered by others). An unseen window draws nothing in StepLive; the next
    // live frame once it shows again is drawn whatever it shows.
    void SetHidden(bool hidden);
    bool hidden() const { return m_hidden; }
    // Frames drawn and frames run since start (figures for benchmarks).
    int64_t framesDrawn() const { return m_framesDrawn; }
    int64_t framesRun() const { return m_framesRun; }

  private:
    bool InitVideo();
    void SetWindowIcon();
    // Draws the scene into the current target; dirty limits it to those output pixels.
    void DrawScene(const SDL_Rect* dirty);
    // After drawing: remembers what is shown, takes screenshots and presents.
    void FinishFrame();
    // The output rectangles (a few, apart) that cover every change since the shown picture;
    // false when the frame must be drawn whole.
    static constexpr int kMaxDirtyRects = 4;
    // Pixels two rectangles may waste by being drawn as one.
    static constexpr int64_t kDirtyMergeSlack = 64 * 64;
    bool DirtyRects(std::array<SDL_Rect, kMaxDirtyRects>& out, int& count) const;
    bool EnsureCanvas();
    void ReleaseCanvas();
    void RefreshOutputSize();
    void Dispatch(const SDL_Event& e);

    AppConfig m_config;
    bool m_ok = false;
    bool m_hasWindowIcon = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // headless software output
    WindowOcclusion m_occlusion;       // tells a window covered by others
    uint32_t m_sdlSystems = 0;
    DrawList m_list;
    DrawList m_shown;  // the list of the picture on screen
    uint64_t m_shownTextureVersion = 0;
    bool m_redrawForced = true;
    Color m_shownBackground;
    Affine m_shownCamera;
    SDL_Rect m_shownViewport{0, 0, 0, 0};
    SDL_Texture* m_canvas = nullptr;  // the live picture
    bool m_canvasValid = false;       // holds the picture on screen
    bool m_canvasUnsupported = false;
    SDL_Rect m_lastDirty{0, 0, 0, 0};
    int m_stillFrames = 0;
    bool m_hidden = false;
    int64_t m_framesDrawn = 0;
    int64_t m_framesRun = 0;
    uint64_t m_lastFrameStart = 0;  // performance counter at the last live frame's start
    Renderer m_draw;
    std::string m_screenshotPath;
    std::function<void(SDL_Surface*)> m_capture;
    bool m_screenshotFailed = false;
    double m_updateMicros = 0;
    double m_drawMicros = 0;
    float m_rasterScale = 0;  // pixels per canvas unit the sprites were rasterised at

    static inline App* s_instance = nullptr;
    static inline void (*s_frameEndHook)() = nullptr;
};
