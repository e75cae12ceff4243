#pragma once
// Pointer and keys. Mouse and touch feed one pointer: SDL's touch-made mouse events and
// mouse-made touch events are dropped, only the first finger drives the pointer, and the
// pointer state is the engine's own (pushed events do not move SDL's mouse state).
//
// A press is routed at once: to the top-most UI rectangle with raycastTarget under the
// pointer (the last drawn wins; a target that is not a handler, e.g. a backdrop, swallows the
// press), else to the top-most world Collider2D. The pressed handler receives the drag and
// release; a release over the same handler is a click. A handler inside a scroll area gives
// the press up to the scroll area once the pointer moves past the drag threshold.
//
// Flags such as GetMouseButtonDown and BackKeyDown belong to the frame after the event (the
// frame that polls it, or the next Step after a simulated one).
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

class Node;

struct PointerEventData {
    Vector2 position;       // screen pixels, bottom-left origin
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the last pointer event
    Vector3 worldPosition;  // through the main camera
    bool dragging = false;  // moved past the drag threshold since the press
};

// Receives the pointer when it is a node that a press reaches (a hit node or an ancestor).
class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    // Always delivered to the handler that took the press.
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the handler that took the press (and no drag handler took it over).
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    // Scroll areas: take over presses of their descendants once they become drags.
    virtual bool IsDragHandler() const { return false; }
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // The press was taken over by a drag handler or the handler went away: no up, no click.
    virtual void OnPointerCancel() {}
};

class Input {
  public:
    // Feeds one SDL event (App polls; tests may call it directly).
    static void HandleEvent(const SDL_Event& e);
    // Publishes the events seen since the last call as this frame's flags (App, per frame).
    static void BeginFrame();
    static void Reset();

    // Pointer (button 0 is the only one: left mouse button or first finger).
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vector2 mousePosition();  // screen pixels
    static int touchCount();         // 0 or 1
    static bool pointerHeld() { return s_held; }
    // Real time (Time::realtimeSinceStartup) of the last key, button, touch or pointer move.
    static float lastInputTime() { return s_lastInputTime; }

    static bool GetKeyDown(SDL_Keycode key);
    static bool GetKey(SDL_Keycode key);
    // Escape on desktop, AC Back on Android, B on a game controller; this frame.
    static bool BackKeyDown();
    // Takes this frame's back key, for a view that answers it before the popups and scenes
    // (a held block goes back to the tray instead of opening the exit question).
    static void ConsumeBackKey();
    static bool AnyKeyOrTouchHeld();

    // Text typed this frame (UTF-8), while text input is on.
    static const std::string& inputString();
    static void StartTextInput();
    static void StopTextInput();
    // Wheel lines this frame (positive: away from the player, i.e. up).
    static float mouseScrollDelta();

    // True while the current press was taken by a UI rectangle.
    static bool IsPointerOverUI();
    // Pixels the pointer must travel before a press becomes a drag.
    static float dragThreshold;

    // Tests: the same path as real events (an SDL mouse event at the screen point).
    static void SimulatePointerDown(Vector2 screen);
    static void SimulatePointerMove(Vector2 screen);
    static void SimulatePointerUp(Vector2 screen);
    static void SimulateKey(SDL_Keycode key, bool down);
    static void SimulateText(std::string_view text);
    static void SimulateWheel(float lines);

    // Hit test without routing: the node whose handler would take a press here (the
    // blocking rectangle itself when it has none), or null.
    static Node* Raycast(Vector2 screen, bool* isUI = nullptr);

  private:
    static void PointerDown(Vector2 screen);
    static void PointerMove(Vector2 screen);
    static void PointerUp(Vector2 screen);

    static inline bool s_held = false;
    static inline float s_lastInputTime = 0;
    static inline Vector2 s_position{0, 0};
};
