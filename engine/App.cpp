/*
 * Owns the window or memory surface, the renderer and the main loop. Each frame runs the logic
 * (time, events, node updates, routines), collects a sorted draw list and then draws it. Step
 * draws every frame in full straight to the output; StepLive compares the list with the one last
 * shown, skips unchanged frames and repaints only changed rectangles of a kept canvas texture.
 * FinishFrame records what was shown, and both that comparison and the dirty rectangles rest on
 * this record. Run paces the loop and sleeps while the picture is still or hidden.
 */
#include "engine/App.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/NavInput.h"
#include "engine/Node.h"
#include "engine/RenderDevice.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Screenshot.h"
#include "engine/SdlPlatformFiles.h"
#include "engine/SpriteLibrary.h"
#include "engine/Time.h"

namespace {
using Clock = std::chrono::steady_clock;
double MicrosSince(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

// Finds the position of a named driver in SDL's list. An empty or unknown name gives -1, which SDL
// takes as leave to choose a driver itself.
int DriverIndex(const std::string& name) {
    if (name.empty()) return -1;
    int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}
}  // namespace

App::App(AppConfig config) : m_config(std::move(config)) {
    // A second App never takes over s_instance and keeps m_ok unset, so its steps do nothing and
    // its destructor leaves the first App's resources alone.
    if (s_instance) {
        Debug::LogError("App: only one App may exist at a time");
        return;
    }
    s_instance = this;
    SdlPlatformFiles::Install();
    m_config.width = std::max(m_config.width, 16);
    m_config.height = std::max(m_config.height, 16);
    // Renderer batching must be asked for when a driver is named.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A mouse must not also produce touch events, or one click could arrive as two kinds of input.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The Android back button then arrives as a key event instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // On failure m_ok stays unset. Whatever InitVideo had already made is still released by the
    // destructor, since s_instance is set by now.
    if (!InitVideo()) return;
    // Controllers are optional: without the subsystem the game plays on with keys and pointer.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_sdlSystems |= SDL_INIT_GAMECONTROLLER;
    else
        Debug::Log(fmt::format("Game controllers unavailable: {}", SDL_GetError()));
    // What the platform said before the app was made (a page cannot close itself) stays.
    const bool canClose = Application::canCloseItself();
    Application::ResetForTests();
    Application::SetCanCloseItself(canClose);
    Application::InstallHooks();
    Input::Reset();
    RefreshOutputSize();
    if (m_config.audio) Audio::Init(m_config.headless);
    // Music and sounds wait while the game is in the background and go on where they were.
    Application::onPause().Add([](bool paused) { Audio::SetBackground(paused); }, this);
    m_ok = true;
}

// The task bar and the window switcher show this; without it they show a generic one.
void App::SetWindowIcon() {
    if (m_config.icon.empty()) return;
    const std::string path = Resources::PathOf(m_config.icon);
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* icon =
        rw ? IMG_LoadSizedSVG_RW(rw, AppConfig::kIconSize, AppConfig::kIconSize) : nullptr;
    // The SVG loader does not close the stream it reads from, so it is closed here whether or not
    // loading worked.
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        Debug::LogWarning(fmt::format("Window icon {} not read: {}", path, IMG_GetError()));
        return;
    }
    SDL_SetWindowIcon(m_window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_FreeSurface(icon);
    m_hasWindowIcon = true;
}

// Sets up one of two outputs: a plain memory surface for headless software drawing, or a window,
// hidden when headless, with a renderer. True means m_renderer is usable; false may leave a partly
// built state for the destructor to clean up.
bool App::InitVideo() {
    const bool headless = m_config.headless;
    std::string driver = m_config.renderDriver;
    if (driver.empty() && headless) driver = "software";
    if (headless && driver == "software") {
        // No video driver at all: a memory surface is the output.
        m_sdlSystems = SDL_INIT_EVENTS | SDL_INIT_TIMER;
        if (SDL_InitSubSystem(m_sdlSystems) != 0) {
            Debug::LogError(fmt::format("SDL init failed: {}", SDL_GetError()));
            m_sdlSystems = 0;
            return false;
        }
        // Checked before the surface is made, so an oversized request ends with a clear message
        // rather than a renderer that cannot draw it.
        if (!FitsSoftwareRenderer(m_config.width, m_config.height)) {
            Debug::LogError(fmt::format(
                "A headless output of {}x{} is larger than the software renderer can draw "
                "({} pixels at most); choose a smaller --width or --height",
                m_config.width, m_config.height, kMaxSoftwarePixels));
            return false;
        }
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_config.width, m_config.height, 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (!m_renderer) {
            Debug::LogError(fmt::format("Software renderer failed: {}", SDL_GetError()));
            return false;
        }
        return true;
    }
    // A headless run with another driver still needs a window, so it gets SDL's offscreen video
    // driver. The override priority beats an environment setting, and the hint must be set before
    // the video subsystem starts.
    if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    m_sdlSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_InitSubSystem(m_sdlSystems) != 0) {
        Debug::LogError(fmt::format("SDL video init failed: {}", SDL_GetError()));
        m_sdlSystems = 0;
        return false;
    }
    if (driver.empty()) {
        // The driver from the config comes first, then SDL's own hint, then opengl.
        const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        driver = hint && *hint ? hint : "opengl";
    }
    Uint32 flags = headless ? SDL_WINDOW_HIDDEN
                            : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    // This is a prefix test, so opengles2 gets the OpenGL window flag as well as opengl.
    if (driver.rfind("opengl", 0) == 0) flags |= SDL_WINDOW_OPENGL;
    m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, m_config.width, m_config.height, flags);
    if (!m_window) {
        Debug::LogError(fmt::format("Window failed: {}", SDL_GetError()));
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    SetWindowIcon();
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (m_config.vsync && !headless) rflags |= SDL_RENDERER_PRESENTVSYNC;
    m_renderer = SDL_CreateRenderer(m_window, DriverIndex(driver), rflags);
    if (!m_renderer) {
        Debug::LogWarning(
            fmt::format("Renderer '{}' failed ({}), trying any", driver, SDL_GetError()));
        // The fallbacks go from the named driver to any accelerated one and last to SDL's software
        // renderer; only when all three fail is there no output.
        m_renderer = SDL_CreateRenderer(m_window, -1, rflags);
    }
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        Debug::LogError(fmt::format("Renderer failed: {}", SDL_GetError()));
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0)
        Debug::Log(fmt::format("Renderer: {}", info.name));
    if (!headless && m_occlusion.Watch(m_window))
        Debug::Log("Window: a covered window draws nothing");
    return true;
}

// Tears down in dependency order: scenes, nodes and routines first, then the textures, then the
// renderer that owns them, then the window or surface it drew to, and SDL's subsystems last.
App::~App() {
    if (s_instance != this) return;
    SceneManager::Reset();
    Node::ProcessDestroyed();
    RoutineScheduler::StopAll();
    // The pause handler was added with this App as its key, and is removed by the same key.
    Application::onPause().Remove(this);
    Audio::SetBackground(false);
    if (m_config.audio && m_ok) Audio::Shutdown();
    ReleaseCanvas();
    if (m_renderer) {
        // Gives holders of textures their chance to let go while the renderer still exists.
        RenderDevice::beforeDestroy().Invoke();
        SpriteLibrary::Clear();
        RenderDevice::Set(nullptr, 1.0f);
        SDL_DestroyRenderer(m_renderer);
    }
    m_occlusion.Stop();
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_surface) SDL_FreeSurface(m_surface);
    Application::RemoveHooks();
    Input::Reset();
    NavInput::CloseControllers();
    if (m_sdlSystems) SDL_QuitSubSystem(m_sdlSystems);
    s_instance = nullptr;
}

// Brings everything that depends on the output size up to date: Screen, the render scale, the
// sprites and the canvases. Output pixels and window units are read separately because they differ
// on a high-DPI display.
void App::RefreshOutputSize() {
    int ow = m_config.width, oh = m_config.height;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    int ww = ow, wh = oh;
    if (m_window) SDL_GetWindowSize(m_window, &ww, &wh);
    Screen::SetOutputSize(ow, oh, ww, wh);
    float ddpi = 0;
    // The display's figure is scaled from window units to pixels: 96 dpi with a window 800 wide
    // and an output of 1600 pixels gives 192. Without a window or a reading, 96 is used.
    if (m_window &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &ddpi, nullptr, nullptr) == 0)
        Screen::SetDpi(ddpi * (float)ow / (float)std::max(ww, 1));
    else
        Screen::SetDpi(96.0f);
    float scale = (float)Screen::width() / Canvas::kReferenceResolution.x;
    RenderDevice::Set(m_renderer, scale);
    // Sprites were rasterised for another size: redo them once the scale moved a lot, so a
    // maximised window stays crisp without re-rasterising on every step of a drag.
    if (m_rasterScale > 0 && (scale > m_rasterScale * 1.25f || scale < m_rasterScale * 0.8f))
        SpriteLibrary::ReloadAll();
    // The stored scale is the one the sprites were made for and moves only when they are redone,
    // so small steps add up against it. Made at 1.0, they stay at 1.2 and are redone at 1.3; the
    // next limits are then 1.04 and 1.625. The first call only records the scale.
    if (m_rasterScale <= 0 || scale > m_rasterScale * 1.25f || scale < m_rasterScale * 0.8f)
        m_rasterScale = scale;
    Canvas::RefreshAll();
}

void App::ResizeOutput(int width, int height) {
    width = std::max(width, 16);
    height = std::max(height, 16);
    // Tested before anything changes, so a refused size leaves the config, surface and renderer as
    // they were.
    if (!m_window && m_surface && !FitsSoftwareRenderer(width, height)) {
        Debug::LogError(
            fmt::format("A headless output of {}x{} is larger than the software "
                        "renderer can draw; the size is kept",
                        width, height));
        return;
    }
    m_config.width = width;
    m_config.height = height;
    if (m_window) {
        SDL_SetWindowSize(m_window, width, height);
    } else if (m_surface) {
        // The software renderer draws into the surface it was made with: make both anew.
        // Textures belong to the renderer, so cached ones are released first.
        ReleaseCanvas();
        RenderDevice::beforeDestroy().Invoke();
        SpriteLibrary::ReleaseTextures();
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        // Zero makes RefreshOutputSize record the new scale without reloading, so the sprites are
        // redone once, by the ReloadAll call after it.
        m_rasterScale = 0;
        RefreshOutputSize();
        SpriteLibrary::ReloadAll();
        return;
    }
    RefreshOutputSize();
}

// Hands each event to Application first, then handles window and renderer changes here, and passes
// it on to Input. System window messages stop here and do not reach Input.
void App::Dispatch(const SDL_Event& e) {
    Application::HandleEvent(e);
    if (e.type == SDL_WINDOWEVENT) {
        m_occlusion.Reselect();
        switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                RefreshOutputSize();
                m_redrawForced = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                SetHidden(true);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                SetHidden(false);
                m_redrawForced = true;
                break;
            default:
                break;
        }
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        // The renderer may have lost the contents of its target textures, the kept canvas among
        // them. Forcing a redraw also rules out a partial one.
        m_redrawForced = true;
    } else if (e.type == SDL_SYSWMEVENT) {
        // Covered is not the background: the game is still the one in front, its sound plays.
        switch (m_occlusion.Read(e)) {
            case WindowOcclusion::Notice::Covered:
                SetHidden(true);
                break;
            case WindowOcclusion::Notice::Visible:
                SetHidden(false);
                break;
            case WindowOcclusion::Notice::Other:
                break;
        }
        return;
    }
    Input::HandleEvent(e);
}

namespace {
bool SameAffine(const Affine& m, const Affine& n) {
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
}
// Fields are compared exactly, without a tolerance, so even the smallest movement or fade counts
// as a change.
bool SameItem(const DrawItem& a, const DrawItem& b) {
    const Affine& m = a.transform;
    const Affine& n = b.transform;
    return a.texture == b.texture && a.src.x == b.src.x && a.src.y == b.src.y &&
           a.src.w == b.src.w && a.src.h == b.src.h && m.a == n.a && m.b == n.b && m.c == n.c &&
           m.d == n.d && m.tx == n.tx && m.ty == n.ty && a.x0 == b.x0 && a.y0 == b.y0 &&
           a.x1 == b.x1 && a.y1 == b.y1 && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a && a.space == b.space &&
           a.solid == b.solid && a.additive == b.additive && a.fillsWindow == b.fillsWindow &&
           a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
           a.clip.height == b.clip.height;
}
}  // namespace

// Compares the new list with the shown one position by position, so an item added, removed or
// moved in the draw order counts as a change. The texture version is checked separately because a
// texture's contents can change while the items stay equal.
bool App::NeedsRedraw() const {
    if (m_redrawForced || !m_screenshotPath.empty()) return true;
    if (RenderDevice::textureVersion() != m_shownTextureVersion) return true;
    const auto& now = m_list.items();
    const auto& shown = m_shown.items();
    if (now.size() != shown.size()) return true;
    for (size_t i = 0; i < now.size(); ++i)
        if (!SameItem(now[i], shown[i])) return true;
    // The world is seen through the camera, on its background colour.
    const Camera* cam = Camera::main();
    return cam->backgroundColor != m_shownBackground ||
           !SameAffine(cam->WorldToViewportPixels(), m_shownCamera);
}

void App::SetHidden(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    // What was on screen is gone or stale once the window shows again.
    if (!hidden) m_redrawForced = true;
}

// Gives the longest time the loop may sleep, counted from the start of the last frame. Zero means
// keep running: the picture has not been still for enough frames, or a pointer is held. A timed
// routine shortens the wait so that it wakes on time.
double App::IdleWaitSeconds() const {
    if (m_hidden) return kHiddenWait;
    if (m_stillFrames < kStillFramesBeforeIdle || Input::pointerHeld()) return 0;
    return std::min(kMaxIdleWait, RoutineScheduler::SecondsToNextWake());
}

// Runs one frame up to a sorted draw list, without drawing. Events are dispatched before
// Input::BeginFrame and the node updates, so nodes act on this frame's input. The list is built
// even when nothing gets drawn, because NeedsRedraw decides by it.
void App::RunFrameLogic(float dt) {
    Time::Advance(dt);
    Application::PollSignals();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
    Input::BeginFrame();
    SceneManager::ForEachRoot([](Node* r) { r->UpdateTree(); });
    RoutineScheduler::Tick();
    SceneManager::ForEachRoot([](Node* r) { r->LateUpdateTree(); });
    // Destroyed nodes go before the list is collected, so it holds nothing from them.
    Node::ProcessDestroyed();
    if (s_frameEndHook) s_frameEndHook();
    m_list.Clear();
    SceneManager::ForEachRoot([this](Node* r) { Renderer::Collect(*r, m_list); });
    m_list.Sort();
}

// Draws the whole list, limited to one rectangle in output pixels, or to the full output when
// dirty is null. The same path serves whole and partial frames, so a repainted part matches its
// surroundings.
void App::DrawScene(const SDL_Rect* dirty) {
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, dirty);
    // Without blending the fill replaces old pixels, which matters on the kept canvas, where the
    // last frame is still underneath.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (dirty)
        SDL_RenderFillRect(m_renderer, dirty);  // a clear would ignore the clip
    else
        SDL_RenderClear(m_renderer);
    SDL_Rect vp = Screen::viewport();
    Camera* cam = Camera::main();
    // The sky (items that fill the window) covers the whole window, the frame's margins too;
    // only the game frame keeps its portrait shape.
    const bool sky = Renderer::HasWindowItems(m_list);
    if (sky) {
        m_draw.SetOuterClip(dirty);
        m_draw.Draw(m_renderer, m_list, cam->WorldToViewportPixels(), Renderer::Pass::Window,
                    Screen::outputWidth(), Screen::outputHeight());
    }
    SDL_RenderSetViewport(m_renderer, &vp);
    // Clips are relative to the viewport.
    SDL_Rect local{0, 0, 0, 0};
    // Dirty rectangles count from the output's corner. With the viewport at x 100, a rectangle at
    // x 150 becomes 50 here.
    if (dirty) local = {dirty->x - vp.x, dirty->y - vp.y, dirty->w, dirty->h};
    Color bg = cam->backgroundColor;
    if (!sky) {
        // Turns a 0..1 channel into a byte with rounding, so 0.5 gives 128; values out of range
        // are clamped.
        auto b = [](float v) { return (Uint8)std::clamp((int)(v * 255.0f + 0.5f), 0, 255); };
        SDL_RenderSetClipRect(m_renderer, dirty ? &local : nullptr);
        SDL_SetRenderDrawColor(m_renderer, b(bg.r), b(bg.g), b(bg.b), 255);
        SDL_Rect all{0, 0, vp.w, vp.h};
        SDL_RenderFillRect(m_renderer, &all);
    }
    m_draw.SetOuterClip(dirty ? &local : nullptr);
    // With a sky, the window items are already drawn, so only the frame's items remain; without
    // one, a single pass takes the whole list.
    m_draw.Draw(m_renderer, m_list, cam->WorldToViewportPixels(),
                sky ? Renderer::Pass::Frame : Renderer::Pass::All);
    // The outer clip points at a local or at the caller's rectangle, so it must not outlive this
    // call.
    m_draw.SetOuterClip(nullptr);
}

// Records the list, texture version, background, camera and viewport as shown, serves waiting
// pictures and presents. The record must match what was just drawn, or later frames would be
// skipped or patched wrongly.
void App::FinishFrame() {
    Camera* cam = Camera::main();
    m_shown.items() = m_list.items();
    m_shownTextureVersion = RenderDevice::textureVersion();
    m_shownBackground = cam->backgroundColor;
    m_shownCamera = cam->WorldToViewportPixels();
    m_shownViewport = Screen::viewport();
    m_redrawForced = false;
    ++m_framesDrawn;
    // Pictures are read before presenting, since the back buffer's contents are not guaranteed
    // afterwards. The path is cleared even when saving failed, so a failure is not retried each
    // frame.
    if (!m_screenshotPath.empty()) {
        m_screenshotFailed = !Screenshot::SavePNG(m_renderer, m_screenshotPath);
        if (!m_screenshotFailed)
            Debug::Log(fmt::format("Screenshot written: {}", m_screenshotPath));
        m_screenshotPath.clear();
    }
    if (m_capture) {
        // Moved out and cleared before the call, so the callback can itself request another
        // capture without it being wiped.
        auto fn = std::move(m_capture);
        m_capture = nullptr;
        SDL_Surface* picture = Screenshot::Capture(m_renderer);
        fn(picture);
        // The picture belongs to this method. The callback may get null and must copy whatever it
        // wants to keep.
        if (picture) SDL_FreeSurface(picture);
    }
    SDL_RenderPresent(m_renderer);
}

void App::DrawFrame() {
    if (!m_renderer) return;
    DrawScene(nullptr);
    // The kept picture no longer matches the output.
    m_canvasValid = false;
    m_lastDirty = {0, 0, Screen::outputWidth(), Screen::outputHeight()};
    FinishFrame();
}

// Makes sure a canvas texture of exactly the output's size exists. A size change replaces it;
// failure to make one sets a flag that sends later live frames through DrawFrame, without trying
// again.
bool App::EnsureCanvas() {
    if (m_canvasUnsupported) return false;
    const int w = Screen::outputWidth(), h = Screen::outputHeight();
    if (m_canvas) {
        int cw = 0, ch = 0;
        if (SDL_QueryTexture(m_canvas, nullptr, nullptr, &cw, &ch) == 0 && cw == w && ch == h)
            return true;
        ReleaseCanvas();
    }
    if (!SDL_RenderTargetSupported(m_renderer)) {
        m_canvasUnsupported = true;
        return false;
    }
    m_canvas =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!m_canvas) {
        Debug::LogWarning(fmt::format("No picture texture ({}): whole frames", SDL_GetError()));
        m_canvasUnsupported = true;
        return false;
    }
    // Copying the canvas must replace the output's pixels, whatever alpha the drawing left in it.
    SDL_SetTextureBlendMode(m_canvas, SDL_BLENDMODE_NONE);
    // A new texture has undefined contents, so the next frame has to be drawn whole before parts
    // of it can be reused.
    m_canvasValid = false;
    return true;
}

void App::ReleaseCanvas() {
    if (m_canvas) SDL_DestroyTexture(m_canvas);
    m_canvas = nullptr;
    m_canvasValid = false;
}

// Collects the areas that differ from the shown frame, in output pixels. False means the whole
// frame must be drawn, either because the kept picture cannot be trusted as a base or because too
// much changed; out and count are then not to be used.
bool App::DirtyRects(std::array<SDL_Rect, kMaxDirtyRects>& out, int& count) const {
    count = 0;
    if (!m_canvasValid || m_redrawForced || !m_screenshotPath.empty() || m_capture) return false;
    if (RenderDevice::textureVersion() != m_shownTextureVersion) return false;
    const Camera* cam = Camera::main();
    const Affine camera = cam->WorldToViewportPixels();
    if (cam->backgroundColor != m_shownBackground || !SameAffine(camera, m_shownCamera))
        return false;
    const SDL_Rect vp = Screen::viewport();
    if (vp.x != m_shownViewport.x || vp.y != m_shownViewport.y || vp.w != m_shownViewport.w ||
        vp.h != m_shownViewport.h)
        return false;
    const auto& now = m_list.items();
    const auto& shown = m_shown.items();
    // Items are paired by index, so lists of different length cannot be matched up and the whole
    // frame is drawn.
    if (now.size() != shown.size()) return false;
    const SDL_Rect output{0, 0, Screen::outputWidth(), Screen::outputHeight()};
    auto area = [](const SDL_Rect& r) { return (int64_t)r.w * r.h; };
    // Changes close together share a rectangle; far apart ones (a fingertip over the tray and
    // a pulse on the board) keep their own, so the still picture between them is not redrawn.
    auto add = [&](SDL_Rect r) {
        if (!SDL_IntersectRect(&r, &output, &r)) return;
        for (;;) {
            int merged = -1;
            for (int i = 0; i < count; ++i) {
                SDL_Rect u;
                SDL_UnionRect(&out[i], &r, &u);
                // Joins two rectangles when their union wastes no more than the slack. Two 10x10
                // squares side by side have a union of 200, equal to their sum, and merge. With 80
                // pixels between them the union is 1000 against 200, so they merge only if the
                // slack covers 800.
                if (area(u) <= area(out[i]) + area(r) + kDirtyMergeSlack) {
                    merged = i;
                    r = u;
                    break;
                }
            }
            if (merged < 0) break;
            // The absorbed entry is replaced by the last one and the grown rectangle is tried
            // again, as it may now reach others. The count falls each time, so the loop ends.
            out[merged] = out[--count];
        }
        if (count < kMaxDirtyRects) {
            out[count++] = r;
            return;
        }
        // All slots are taken, so the rectangle goes into the entry whose area grows least. A
        // change is never dropped, as that would leave stale pixels.
        int best = 0;
        int64_t bestGrowth = INT64_MAX;
        for (int i = 0; i < count; ++i) {
            SDL_Rect u;
            SDL_UnionRect(&out[i], &r, &u);
            if (area(u) - area(out[i]) < bestGrowth) bestGrowth = area(u) - area(out[i]), best = i;
        }
        SDL_UnionRect(&out[best], &r, &out[best]);
    };
    for (size_t i = 0; i < now.size(); ++i) {
        if (SameItem(now[i], shown[i])) continue;
        // An item that fills the window touches every pixel, so rectangles would save nothing.
        if (now[i].fillsWindow || shown[i].fillsWindow) return false;
        // Both places are needed: the old one to erase the item and the new one to paint it.
        for (const DrawItem* it : {&now[i], &shown[i]}) {
            const SDL_Rect b = Renderer::ItemBounds(*it, camera, vp);
            if (b.w > 0 && b.h > 0) add(b);
        }
    }
    // Nothing visible changed (an item off screen): one pixel keeps the frame cheap.
    if (count == 0) out[count++] = {0, 0, 1, 1};
    // Overlaps count twice here, which only makes a whole frame likelier. On an output of
    // 1000x2000, partial drawing is used up to a total of 1,000,000 pixels.
    int64_t total = 0;
    for (int i = 0; i < count; ++i) total += area(out[i]);
    // Past half the picture a whole frame costs no more.
    return total * 2 <= area(output);
}

// Draws into the canvas and copies all of it to the output. The output itself cannot be patched,
// because its contents may be lost on each present; the canvas keeps them between frames.
void App::DrawFrameLive() {
    if (!m_renderer) return;
    if (!EnsureCanvas()) {
        DrawFrame();
        return;
    }
    std::array<SDL_Rect, kMaxDirtyRects> dirty;
    int count = 0;
    const bool partial = DirtyRects(dirty, count);
    SDL_SetRenderTarget(m_renderer, m_canvas);
    if (partial) {
        // Ends as one rectangle around all the parts, though each part is drawn on its own.
        m_lastDirty = dirty[0];
        for (int i = 0; i < count; ++i) {
            DrawScene(&dirty[i]);
            SDL_UnionRect(&m_lastDirty, &dirty[i], &m_lastDirty);
        }
    } else {
        DrawScene(nullptr);
        m_lastDirty = {0, 0, Screen::outputWidth(), Screen::outputHeight()};
    }
    // Drawing must return to the output before the copy, since a texture cannot be copied onto
    // itself.
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_canvasValid = true;
    // Clears the viewport and clip so that neither crops or shifts the copy.
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderCopy(m_renderer, m_canvas, nullptr, nullptr);
    FinishFrame();
}

// Runs and draws one frame unconditionally, whether or not anything changed or the window is
// hidden. The still count is reset, so mixing this with live steps does not start an idle wait
// early.
void App::Step(float dt) {
    if (!m_ok) return;
    auto t0 = Clock::now();
    RunFrameLogic(dt);
    m_updateMicros = MicrosSince(t0);
    auto t1 = Clock::now();
    DrawFrame();
    m_drawMicros = MicrosSince(t1);
    ++m_framesRun;
    m_stillFrames = 0;
    // A requested scene change waits until the frame is finished, so the roots are not swapped
    // while they are being updated or drawn.
    SceneManager::ApplyPendingLoad();
}

// Like Step, but draws only when the window is showing and the picture changed. The result tells
// whether it drew.
bool App::StepLive(float dt) {
    if (!m_ok) return false;
    auto t0 = Clock::now();
    RunFrameLogic(dt);
    m_updateMicros = MicrosSince(t0);
    const bool draw = !m_hidden && NeedsRedraw();
    m_drawMicros = 0;
    if (draw) {
        auto t1 = Clock::now();
        DrawFrameLive();
        m_drawMicros = MicrosSince(t1);
    }
    ++m_framesRun;
    // A routine due next frame counts as motion: it may well change the picture then.
    const bool still = !draw && RoutineScheduler::SecondsToNextWake() > 0;
    // Counts still frames in a row; a single moving one starts the count again, which keeps the
    // loop at full pace.
    m_stillFrames = still ? m_stillFrames + 1 : 0;
    SceneManager::ApplyPendingLoad();
    return draw;
}

// Only stores the path; the file is written by the next frame drawn. The waiting path makes
// NeedsRedraw true, so a still but visible screen gets drawn for it. A second request before then
// replaces the first.
void App::RequestScreenshot(std::string path) {
    m_screenshotPath = std::move(path);
}

void App::RequestCapture(std::function<void(SDL_Surface*)> fn) {
    m_capture = std::move(fn);
}

// Loops until the application quits or maxFrames frames have run; zero or less sets no limit.
// Returns 1 when the App failed to start, otherwise 0.
int App::Run(int64_t maxFrames) {
    if (!m_ok) return 1;
    const double freq = (double)SDL_GetPerformanceFrequency();
    const double frameBudget = m_config.targetFps > 0 ? 1.0 / m_config.targetFps : 0.0;
    // Counted headless runs draw every frame and run flat out, so pictures and timings are
    // the same on every machine; live runs keep real time and idle while the screen is still.
    const bool live = !m_config.headless || maxFrames <= 0;
    auto since = [&](Uint64 t) { return (double)(SDL_GetPerformanceCounter() - t) / freq; };
    int64_t frames = 0;
    while (!Application::isQuitting()) {
        if (maxFrames > 0 && frames >= maxFrames) break;
        if (live && m_lastFrameStart != 0) {
            // Nothing moves: sleep until input, the next timed routine or the ambient tick.
            double idle = IdleWaitSeconds() - since(m_lastFrameStart);
            // Waiting with a null event leaves the event that ended the wait in the queue, so
            // RunFrameLogic still dispatches it.
            if (idle > 0.001) SDL_WaitEventTimeout(nullptr, (int)(idle * 1000.0));
            // Never faster than the frame rate, even when input wakes the loop at once.
            double spent = since(m_lastFrameStart);
            // At 60 frames a second the budget is about 16.7 ms; after 6 ms spent, the loop sleeps
            // the remaining 10 whole milliseconds. A target of zero or less means no cap.
            if (frameBudget > 0 && spent < frameBudget)
                SDL_Delay((Uint32)((frameBudget - spent) * 1000.0));
        }
        Uint64 start = SDL_GetPerformanceCounter();
        // Headless runs keep this fixed step whatever the real time, and so does the first frame,
        // which has no earlier start to measure from.
        float dt = 1.0f / 60.0f;
        if (!m_config.headless && m_lastFrameStart != 0) {
            // Long stalls (dragging the window, a debugger) count as one slow frame.
            dt = (float)std::clamp((double)(start - m_lastFrameStart) / freq, 0.0, 0.25);
        }
        // Taken before the step, so the next frame's step and the waits above include the time
        // spent on logic and drawing.
        m_lastFrameStart = start;
        if (live)
            StepLive(dt);
        else
            Step(dt);
        ++frames;
    }
    return 0;
}
