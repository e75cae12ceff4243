/*
 * Turns SDL events into pointer, key, text and wheel state, and delivers presses, drags and clicks
 * to the nodes under the pointer. Node handlers run at once, inside HandleEvent, while presses,
 * releases, typed text and wheel steps gather in pending fields until BeginFrame publishes them
 * for one frame. A frame therefore handles its events first, then calls BeginFrame, then asks the
 * query methods. Mouse and touch share one pointer, and whichever starts a press owns it until
 * release. Simulated pointer and key input is built as SDL events and takes the same route.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/NavInput.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"

// Distance from the press position, in screen units, at which a held pointer starts to drag.
float Input::dragThreshold = 10.0f;

namespace {

// The device that owns the current press. While it is not None, a press from the other device is
// ignored.
enum class Source { None, Mouse, Touch };

// The pending fields collect events between frames, and their counterparts without the prefix hold
// what the current frame may ask for. held is live and outlasts frames.
struct State {
    Source source = Source::None;
    SDL_FingerID finger = 0;
    Vector2 pressPosition{0, 0};
    Vector2 lastPosition{0, 0};
    bool dragging = false;
    bool pressIsUI = false;
    NodeRef pressed;  // the node whose handler took the press
    // Where the pointer last was in the window's own terms (mouse points, normalised finger
    // coordinates), so that a resize maps it anew instead of leaving it at stale pixels.
    bool lastIsFinger = false;
    Vector2 lastWindow{0, 0};
    bool pendingDown = false, pendingUp = false, pendingBack = false;
    bool down = false, up = false, back = false;
    std::vector<SDL_Keycode> held, pendingKeys, keysDown;
    std::string pendingText, text;
    float pendingWheel = 0, wheel = 0;
    // BeginFrame swaps the key lists instead of copying them, so these buffers are reused and up
    // to 16 keys need no further allocation.
    State() {
        held.reserve(16);
        pendingKeys.reserve(16);
        keysDown.reserve(16);
    }
};
State& S() {
    static State s;
    return s;
}

// What a node inherits from its ancestors during the walk. It is passed by value, so a canvas or
// clip set in one subtree does not leak into its siblings.
struct UIContext {
    bool inCanvas = false;
    Affine toPixels;
    int32_t layer = 0, order = 0;
    bool clipped = false;
    Rect clip{0, 0, 0, 0};
};

// The best candidates so far, shared by the walks of all roots. layer and order belong to ui and
// mean nothing while ui is null.
struct Hit {
    Node* ui = nullptr;
    int32_t layer = 0, order = 0;
    Node* world = nullptr;
};

// Maps world space to pixels with the origin at the top left and y down: the inverse matrix leads
// into the canvas, then the point is scaled, flipped and centred. With scale 2 on a 1920 by 1080
// screen, canvas point (100, 50) lands on pixel (1160, 440).
Affine CanvasToPixels(const Canvas& c) {
    float k = c.scaleFactor();
    Affine m;
    m.a = k;
    m.d = -k;
    m.tx = Screen::width() * 0.5f;
    m.ty = Screen::height() * 0.5f;
    return m * c.WorldMatrix().Inverse();
}

// The upright box around the transformed rectangle. All four corners are needed because the y flip
// swaps top and bottom and a rotation can make any corner the outermost; a rotated clip thus acts
// through its enclosing box.
Rect PixelBounds(const Affine& m, Rect r) {
    Vector3 c[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x + r.width, r.y, 0}),
                    m.Apply({r.x, r.y + r.height, 0}), m.Apply({r.x + r.width, r.y + r.height, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Walks in drawing order, so among equal canvas orders the last hit is the top-most.
void Walk(Node& n, Vector2 pixel, Vector2 world, UIContext ctx, Hit& hit) {
    // A disabled node takes its whole subtree out of the test.
    if (!n.isEnabled()) return;
    auto* rt = AsRectTransform(&n);
    if (rt) {
        rt->ApplyLayout();
        if (auto* c = AsCanvas(rt)) {
            // The outermost canvas fixes the mapping to pixels; a nested one replaces just the
            // layer and order.
            if (!ctx.inCanvas) {
                ctx.inCanvas = true;
                ctx.toPixels = CanvasToPixels(*c);
            }
            ctx.layer = c->sortingLayer;
            ctx.order = c->sortingOrder;
        }
        if (ctx.inCanvas && rt->raycastTarget && (!ctx.clipped || ctx.clip.Contains(pixel))) {
            // The pointer is brought into the node's own space rather than the rectangle into
            // pixels, so rotated and scaled nodes are tested by their true shape.
            Affine m = ctx.toPixels * rt->WorldMatrix();
            Vector3 local = m.Inverse().Apply({pixel.x, pixel.y, 0});
            // Layer outranks order, and a tie goes to the later node. After a hit at layer 0,
            // order 5, a later node of order 3 is passed over, while one of order 5 replaces it.
            bool above = !hit.ui || ctx.layer > hit.layer ||
                         (ctx.layer == hit.layer && ctx.order >= hit.order);
            if (above && rt->rect().Contains(local.xy())) {
                hit.ui = rt;
                hit.layer = ctx.layer;
                hit.order = ctx.order;
            }
        }
        // Set after the node's own test, so a node's clip limits its descendants and not itself.
        if (ctx.inCanvas && rt->clipChildren) {
            Rect r = PixelBounds(ctx.toPixels * rt->WorldMatrix(), rt->rect());
            // Nested clips narrow to their overlap. Spans 0 to 100 and 150 to 200 give x0 = 150
            // and x1 = 100, and the max turns the negative width into 0.
            if (ctx.clipped) {
                float x0 = std::max(r.x, ctx.clip.x), y0 = std::max(r.y, ctx.clip.y);
                float x1 = std::min(r.x + r.width, ctx.clip.x + ctx.clip.width);
                float y1 = std::min(r.y + r.height, ctx.clip.y + ctx.clip.height);
                r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            ctx.clip = r;
            ctx.clipped = true;
        }
    } else if (!ctx.inCanvas) {
        // Colliders have no layer to compare, so the last one in walk order wins.
        if (auto* col = dynamic_cast<Collider2D*>(&n);
            col && col->enabled && col->OverlapPoint(world))
            hit.world = col;
    }
    // Children come after their parent, so at equal order a child covers it.
    for (size_t i = 0; i < n.childCount(); ++i) Walk(*n.GetChild(i), pixel, world, ctx, hit);
}

IPointerHandler* HandlerOf(Node* n) {
    return n ? dynamic_cast<IPointerHandler*>(n) : nullptr;
}

// The node that takes a press on hit: the first handler at or above it.
Node* Resolve(Node* hit) {
    for (Node* n = hit; n; n = n->parent())
        if (HandlerOf(n)) return n;
    return nullptr;
}

// Reads the press position and drag flag from the shared state, so callers must update those
// before building the event.
PointerEventData Data(Vector2 pos, Vector2 delta) {
    State& s = S();
    PointerEventData d;
    d.position = pos;
    d.pressPosition = s.pressPosition;
    d.delta = delta;
    d.worldPosition = Camera::main()->ScreenToWorldPoint({pos.x, pos.y, 0});
    d.dragging = s.dragging;
    return d;
}

// Stores the raw window point before converting it, so LastToScreen can convert it again after a
// resize.
Vector2 MouseToScreen(int x, int y) {
    State& s = S();
    s.lastIsFinger = false;
    s.lastWindow = {(float)x, (float)y};
    return Screen::WindowToScreen(s.lastWindow);
}
Vector2 FingerToScreen(float x, float y) {
    State& s = S();
    s.lastIsFinger = true;
    s.lastWindow = {x, y};
    return Screen::WindowToScreen(Screen::NormalizedToWindow({x, y}));
}
// Finger coordinates are fractions of the window and need one more step than mouse points, hence
// the stored flag.
Vector2 LastToScreen() {
    State& s = S();
    return s.lastIsFinger ? Screen::WindowToScreen(Screen::NormalizedToWindow(s.lastWindow))
                          : Screen::WindowToScreen(s.lastWindow);
}

}  // namespace

// UI wins over the world: a UI hit hides every collider, even when no handler takes it. In that
// case the bare UI node is returned, so callers must still check for a handler; a collider without
// one gives null.
Node* Input::Raycast(Vector2 screen, bool* isUI) {
    Hit hit;
    // Screen y grows upwards and pixel y downwards: at height 1080, y = 1000 becomes 80.
    Vector2 pixel{screen.x, (float)Screen::height() - screen.y};
    Vector3 world = Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
    SceneManager::ForEachRoot([&](Node* r) { Walk(*r, pixel, world.xy(), UIContext{}, hit); });
    if (isUI) *isUI = hit.ui != nullptr;
    if (hit.ui) {
        Node* h = Resolve(hit.ui);
        return h ? h : hit.ui;
    }
    return hit.world ? Resolve(hit.world) : nullptr;
}

// A second press is ignored while one is held. The press state is filled in before the handler
// runs, since both the event data and the handler's own queries read it.
void Input::PointerDown(Vector2 screen) {
    State& s = S();
    if (s_held) return;
    s_held = true;
    s_position = screen;
    s.pendingDown = true;
    s.pressPosition = s.lastPosition = screen;
    s.dragging = false;
    bool ui = false;
    Node* target = Raycast(screen, &ui);
    s.pressIsUI = ui;
    // Stays empty when nothing takes the press. The pointer still counts as held, but moves and
    // the release then reach no handler.
    s.pressed = NodeRef(HandlerOf(target) ? target : nullptr);
    if (IPointerHandler* h = HandlerOf(s.pressed.get())) h->OnPointerDown(Data(screen, {0, 0}));
}

// Without a press this just records the hover position.
void Input::PointerMove(Vector2 screen) {
    State& s = S();
    s_position = screen;
    if (!s_held) return;
    Vector2 delta = screen - s.lastPosition;
    s.lastPosition = screen;
    // Measured from the press, not from the last move, so slow movement adds up. With a threshold
    // of 10, a press at (100, 100) starts dragging at (106, 108), exactly 10 away, but not at
    // (106, 107). Once set, the flag stays on even if the pointer returns.
    if (!s.dragging && (screen - s.pressPosition).Length() >= dragThreshold) {
        s.dragging = true;
        Node* pressed = s.pressed.get();
        Node* dragger = nullptr;
        // The nearest node that handles drags takes over the press, starting with the pressed node
        // itself. A button inside a draggable list gets OnPointerCancel, and the list receives
        // everything from then on, so the button sees no click.
        for (Node* n = pressed; n; n = n->parent())
            if (IPointerHandler* h = HandlerOf(n); h && h->IsDragHandler()) {
                dragger = n;
                break;
            }
        if (dragger) {
            if (dragger != pressed) {
                if (IPointerHandler* h = HandlerOf(pressed)) h->OnPointerCancel();
                s.pressed = NodeRef(dragger);
            }
            if (IPointerHandler* h = HandlerOf(s.pressed.get()))
                h->OnBeginDrag(Data(screen, delta));
        }
    }
    // Sent for every held move, also below the threshold and to handlers that do not handle drags;
    // the event's dragging field tells them apart. In the move that starts a drag it follows
    // OnBeginDrag.
    if (IPointerHandler* h = HandlerOf(s.pressed.get())) h->OnDrag(Data(screen, delta));
}

// Sends OnPointerUp, then either OnEndDrag or OnPointerClick, not both. The held state and the
// pressed node are cleared first, so handlers already see the pointer as released.
void Input::PointerUp(Vector2 screen) {
    State& s = S();
    if (!s_held) return;
    s_held = false;
    s_position = screen;
    s.pendingUp = true;
    Vector2 delta = screen - s.lastPosition;
    s.lastPosition = screen;
    Node* pressed = s.pressed.get();
    s.pressed = NodeRef();
    IPointerHandler* h = HandlerOf(pressed);
    if (!h) return;
    NodeRef alive(pressed);
    PointerEventData d = Data(screen, delta);
    // Worked out before OnPointerUp, which may destroy the node and h with it. A handler that does
    // not handle drags can still be clicked after a long move, if the release lands on it.
    bool dragged = s.dragging && h->IsDragHandler();
    h->OnPointerUp(d);
    if (!alive) return;
    if (dragged) {
        h->OnEndDrag(d);
        return;
    }
    // A click needs the release to resolve to the node that took the press. The raycast runs anew
    // because OnPointerUp may have changed the scene.
    if (Raycast(screen) == pressed && alive) h->OnPointerClick(d);
}

void Input::HandleEvent(const SDL_Event& e) {
    State& s = S();
    // Notes when the user was last active. This happens before any filtering, so events that the
    // second switch drops count too.
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            s_lastInputTime = Time::realtimeSinceStartup;
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Resting sticks drift by a few units; only a real push counts as input.
            if (std::abs(static_cast<int>(e.caxis.value)) >= NavInput::kStickThreshold)
                s_lastInputTime = Time::realtimeSinceStartup;
            break;
        default:
            break;
    }
    NavInput::HandleEvent(e);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (s.source != Source::None) break;
            s.source = Source::Mouse;
            PointerDown(MouseToScreen(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Moves pass without a press, for hovering, but not while a finger owns the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID || s.source == Source::Touch) break;
            PointerMove(MouseToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (s.source != Source::Mouse) break;
            s.source = Source::None;
            PointerUp(MouseToScreen(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            // SDL can also report the mouse as a touch; those copies are dropped so one press does
            // not arrive twice. Further fingers are ignored while the pointer is taken.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || s.source != Source::None) break;
            s.source = Source::Touch;
            s.finger = e.tfinger.fingerId;
            PointerDown(FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (s.source != Source::Touch || e.tfinger.fingerId != s.finger ||
                e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;
            PointerMove(FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            // Only the finger that began the press can end it.
            if (s.source != Source::Touch || e.tfinger.fingerId != s.finger ||
                e.tfinger.touchId == SDL_MOUSE_TOUCHID)
                break;
            s.source = Source::None;
            PointerUp(FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN: {
            // Key repeat is left out, so holding a key reports it as newly pressed once.
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            if (std::find(s.held.begin(), s.held.end(), k) == s.held.end()) s.held.push_back(k);
            s.pendingKeys.push_back(k);
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) s.pendingBack = true;
            break;
        }
        case SDL_KEYUP:
            std::erase(s.held, e.key.keysym.sym);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) s.pendingBack = true;
            break;
        case SDL_TEXTINPUT:
            s.pendingText += e.text.text;
            break;
        case SDL_MOUSEWHEEL:
            s.pendingWheel += e.wheel.preciseY;
            break;
        case SDL_WINDOWEVENT:
            // A key released while another window has the focus may send no event here and would
            // otherwise stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.held.clear();
            // The pointer stays where it is in the window while the picture under it moves:
            // a held block must follow it there, not jump to the old pixel position.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) PointerMove(LastToScreen());
            break;
        default:
            break;
    }
}

// Call once per frame, after its events. Anything arriving later waits for the next frame. A quick
// tap between two calls sets down and up in the same frame.
void Input::BeginFrame() {
    State& s = S();
    s.down = std::exchange(s.pendingDown, false);
    s.up = std::exchange(s.pendingUp, false);
    s.back = std::exchange(s.pendingBack, false);
    NavInput::BeginFrame();
    // After the swap the pending list holds the previous frame's keys, so it must be cleared; the
    // text below works the same way.
    std::swap(s.keysDown, s.pendingKeys);
    s.pendingKeys.clear();
    std::swap(s.text, s.pendingText);
    s.pendingText.clear();
    s.wheel = std::exchange(s.pendingWheel, 0.0f);
}

// Drops a press in progress without telling its handler. The old press positions and finger id may
// stay, because the next press writes them before they are read. The time of last input is set to
// now, as if the user had just acted.
void Input::Reset() {
    State& s = S();
    s_lastInputTime = Time::realtimeSinceStartup;
    s.source = Source::None;
    s.pressed = NodeRef();
    s.dragging = s.pressIsUI = false;
    s.lastIsFinger = false;
    s.lastWindow = {0, 0};
    s.pendingDown = s.pendingUp = s.pendingBack = false;
    s.down = s.up = s.back = false;
    s.held.clear();
    s.pendingKeys.clear();
    s.keysDown.clear();
    s.pendingText.clear();
    s.text.clear();
    s.pendingWheel = s.wheel = 0;
    s_held = false;
    s_position = {0, 0};
    NavInput::Reset();
}

// The reference shows the current frame's text, and its contents change at the next BeginFrame.
const std::string& Input::inputString() {
    return S().text;
}

float Input::mouseScrollDelta() {
    return S().wheel;
}

void Input::StartTextInput() {
    SDL_StartTextInput();
}

void Input::StopTextInput() {
    SDL_StopTextInput();
}

// Goes straight to the pending text, so it shows after the next BeginFrame and does not count as
// user activity.
void Input::SimulateText(std::string_view text) {
    S().pendingText += text;
}

void Input::SimulateWheel(float lines) {
    S().pendingWheel += lines;
}

// Button 0 is the shared pointer, so a finger press answers here as well; other buttons give
// false.
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().down;
}
// Live, unlike the Down and Up queries: after a tap that began and ended within one frame it is
// already false while both of those are true.
bool Input::GetMouseButton(int button) {
    return button == 0 && s_held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().up;
}
Vector2 Input::mousePosition() {
    return s_position;
}
// At most 1, since further fingers are ignored; a held mouse button counts as a touch.
int Input::touchCount() {
    return s_held ? 1 : 0;
}

bool Input::GetKeyDown(SDL_Keycode key) {
    auto& v = S().keysDown;
    return std::find(v.begin(), v.end(), key) != v.end();
}
bool Input::GetKey(SDL_Keycode key) {
    auto& v = S().held;
    return std::find(v.begin(), v.end(), key) != v.end();
}
bool Input::BackKeyDown() {
    return S().back;
}
// Lets the first taker of the back key hide it from those who ask later in the frame. A press
// still pending is kept for the next one.
void Input::ConsumeBackKey() {
    S().back = false;
}
bool Input::AnyKeyOrTouchHeld() {
    return s_held || !S().held.empty();
}
// Tells where the press began, not where the pointer is now: a drag that starts on UI and leaves
// it still counts.
bool Input::IsPointerOverUI() {
    return s_held && S().pressIsUI;
}

namespace {
// Converts back to window points, rounded to whole numbers, so the position that arrives can
// differ slightly from the one given. A which of 0 keeps the event from being dropped as a copy of
// a touch.
SDL_Event MouseEvent(Uint32 type, Vector2 screen) {
    Vector2 w = Screen::ScreenToWindow(screen);
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = (Sint32)std::lround(w.x);
        e.motion.y = (Sint32)std::lround(w.y);
        e.motion.which = 0;
        e.motion.state = Input::pointerHeld() ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.x = (Sint32)std::lround(w.x);
        e.button.y = (Sint32)std::lround(w.y);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    e.common.timestamp = SDL_GetTicks();
    return e;
}
}  // namespace

// Follows the ownership rules of a real mouse, so it does nothing while a touch holds the pointer.
void Input::SimulatePointerDown(Vector2 screen) {
    HandleEvent(MouseEvent(SDL_MOUSEBUTTONDOWN, screen));
}
void Input::SimulatePointerMove(Vector2 screen) {
    HandleEvent(MouseEvent(SDL_MOUSEMOTION, screen));
}
void Input::SimulatePointerUp(Vector2 screen) {
    HandleEvent(MouseEvent(SDL_MOUSEBUTTONUP, screen));
}

// The zeroed event has repeat 0 and so counts as a fresh press; GetKey answers at once, GetKeyDown
// after the next BeginFrame.
void Input::SimulateKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    HandleEvent(e);
}
