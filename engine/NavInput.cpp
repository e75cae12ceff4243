/*
 * Turns keys, controller buttons and the left stick into navigation actions that last one frame.
 * Events mark actions in a pending set; BeginFrame publishes that set as the current one, which
 * Pressed and AnyPressed read, so events must be fed before BeginFrame to count in that frame.
 * Repeated presses of one action between two frames merge into one. A held stick sends no further
 * events, so BeginFrame also makes its repeats. Controllers are opened and closed as SDL reports
 * them coming and going.
 */
#include "engine/NavInput.h"

#include <algorithm>
#include <vector>

#include "engine/Time.h"

namespace {

constexpr size_t kCount = static_cast<size_t>(NavAction::Count);

// Holds one SDL open reference, which must be given back with SDL_GameControllerClose; the struct
// does not do this itself.
struct PadSlot {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
};

struct State {
    std::array<bool, kCount> pending{}, now{};
    // The direction the stick holds (or Count), and when it next repeats.
    NavAction stickHeld = NavAction::Count;
    float stickRepeatAt = 0;
    // Each axis event carries one axis, so the last value of both is kept to compare them. All
    // controllers write to this one pair.
    int16_t stickX = 0, stickY = 0;
    std::vector<PadSlot> pads;
    State() { pads.reserve(4); }
};

State& S() {
    static State s;
    return s;
}

// Count is not a valid argument: it would index one past the end of the arrays.
size_t Index(NavAction a) {
    return static_cast<size_t>(a);
}

// Returns false and leaves out untouched for a key without an action.
bool KeyAction(SDL_Keycode k, SDL_Keymod mod, NavAction& out) {
    switch (k) {
        case SDLK_UP:
            out = NavAction::Up;
            return true;
        case SDLK_DOWN:
            out = NavAction::Down;
            return true;
        case SDLK_LEFT:
            out = NavAction::Left;
            return true;
        case SDLK_RIGHT:
            out = NavAction::Right;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            out = NavAction::Confirm;
            return true;
        case SDLK_1:
        case SDLK_KP_1:
            out = NavAction::Slot1;
            return true;
        case SDLK_2:
        case SDLK_KP_2:
            out = NavAction::Slot2;
            return true;
        case SDLK_3:
        case SDLK_KP_3:
            out = NavAction::Slot3;
            return true;
        case SDLK_TAB:
            out = (mod & KMOD_SHIFT) ? NavAction::FocusPrevious : NavAction::FocusNext;
            return true;
        default:
            return false;
    }
}

bool PadAction(uint8_t button, NavAction& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = NavAction::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = NavAction::Down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = NavAction::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = NavAction::Right;
            return true;
        case SDL_CONTROLLER_BUTTON_A:
            out = NavAction::Confirm;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = NavAction::SlotNext;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = NavAction::SlotPrevious;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = NavAction::FocusNext;
            return true;
        default:
            return false;
    }
}

}  // namespace

// The action shows up in Pressed only after the next BeginFrame, while the last device changes at
// once.
void NavInput::Push(NavAction a, NavDevice d) {
    S().pending[Index(a)] = true;
    s_lastDevice = d;
}

// Reduces the stick to one of four directions or none, and pushes an action only when that result
// changes.
void NavInput::Stick(int axis, int16_t value) {
    State& s = S();
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) s.stickX = value;
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) s.stickY = value;
    // The dominant axis past the threshold decides; SDL's y grows downwards.
    NavAction held = NavAction::Count;
    // Widened to int, since the lowest value, -32768, has no positive counterpart in int16_t.
    int ax = std::abs(static_cast<int>(s.stickX)), ay = std::abs(static_cast<int>(s.stickY));
    if (std::max(ax, ay) >= kStickThreshold) {
        // A tie goes to the horizontal axis: with x and y both at 32000, the result is Right.
        if (ax >= ay)
            held = s.stickX > 0 ? NavAction::Right : NavAction::Left;
        else
            held = s.stickY > 0 ? NavAction::Down : NavAction::Up;
    }
    // Small movements within one direction stop here; otherwise each axis event would push the
    // action again and restart the repeat delay.
    if (held == s.stickHeld) return;
    s.stickHeld = held;
    // Returning to the centre only ends the hold. Swinging from Right straight to Up pushes Up at
    // once, with a fresh delay.
    if (held != NavAction::Count) {
        Push(held, NavDevice::Gamepad);
        s.stickRepeatAt = Time::realtimeSinceStartup + kRepeatDelay;
    }
}

void NavInput::HandleEvent(const SDL_Event& e) {
    State& s = S();
    NavAction a{};
    switch (e.type) {
        case SDL_KEYDOWN:
            // Held arrows repeat at the system's rate; the other keys act once per press.
            if (KeyAction(e.key.keysym.sym, static_cast<SDL_Keymod>(e.key.keysym.mod), a)) {
                bool isMove = a == NavAction::Up || a == NavAction::Down || a == NavAction::Left ||
                              a == NavAction::Right;
                if (!e.key.repeat || isMove) Push(a, NavDevice::Keyboard);
            } else if (!e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) {
                // Escape has no navigation action, but it still shows that the keyboard is in use;
                // B does the same for the gamepad below.
                s_lastDevice = NavDevice::Keyboard;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (PadAction(e.cbutton.button, a)) Push(a, NavDevice::Gamepad);
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) s_lastDevice = NavDevice::Gamepad;
            break;
        case SDL_CONTROLLERAXISMOTION:
            Stick(e.caxis.axis, e.caxis.value);
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // which: the device index here, the instance id in the other controller events.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) break;
            // The instance id is stored because the removal event names the controller by it, not
            // by the device index.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            bool known = std::any_of(s.pads.begin(), s.pads.end(),
                                     [id](const PadSlot& p) { return p.id == id; });
            // Opening a controller that is already open adds a reference to it, so a repeated
            // report gives that one back and keeps a single slot.
            if (known)
                SDL_GameControllerClose(c);
            else
                s.pads.push_back({id, c});
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(s.pads.begin(), s.pads.end(),
                                   [&](const PadSlot& p) { return p.id == e.cdevice.which; });
            if (it != s.pads.end()) {
                SDL_GameControllerClose(it->controller);
                s.pads.erase(it);
            }
            // A controller pulled out with its stick tilted may send no centring event, and
            // BeginFrame would go on repeating the direction. The hold is dropped whichever
            // controller left.
            s.stickHeld = NavAction::Count;
            s.stickX = s.stickY = 0;
            break;
        }
        default:
            break;
    }
}

// The repeat is added before the sets are swapped, so it counts in this very frame. At most one is
// made per call, and the next is timed from now: after a long stall the missed repeats are not
// made up.
void NavInput::BeginFrame() {
    State& s = S();
    if (s.stickHeld != NavAction::Count && Time::realtimeSinceStartup >= s.stickRepeatAt) {
        s.pending[Index(s.stickHeld)] = true;
        s.stickRepeatAt = Time::realtimeSinceStartup + kRepeatInterval;
    }
    // Copy first, then clear: an action is seen for one frame and does not return in the next.
    s.now = s.pending;
    s.pending.fill(false);
}

// Controllers stay open. A stick still tilted counts again only from its next axis event.
void NavInput::Reset() {
    State& s = S();
    s.pending.fill(false);
    s.now.fill(false);
    s.stickHeld = NavAction::Count;
    s.stickX = s.stickY = 0;
    s_lastDevice = NavDevice::None;
}

// Emptying the list keeps a later removal event from closing the same controller twice.
void NavInput::CloseControllers() {
    for (PadSlot& p : S().pads) SDL_GameControllerClose(p.controller);
    S().pads.clear();
}

bool NavInput::Pressed(NavAction a) {
    // The range test comes first, so Count gives false instead of a read past the array.
    return a < NavAction::Count && S().now[Index(a)];
}

bool NavInput::AnyPressed() {
    const auto& n = S().now;
    return std::any_of(n.begin(), n.end(), [](bool b) { return b; });
}

int NavInput::controllerCount() {
    return static_cast<int>(S().pads.size());
}
