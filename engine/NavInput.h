#pragma once
// Keyboard and game controller navigation, as actions: move, confirm, back, pick a tray slot,
// cycle the slot, move the focus. Fed by Input with every SDL event; the actions of a frame are
// published by Input::BeginFrame like the pointer's flags. Controllers are opened when plugged
// in (SDL_CONTROLLERDEVICEADDED) and closed when pulled out; the left stick acts as the D-pad,
// with a repeat while it is held over.
#include <SDL.h>

#include <array>
#include <cstdint>

enum class NavAction : uint8_t {
    Up,
    Down,
    Left,
    Right,
    Confirm,   // Enter, Space, pad A
    Slot1,     // 1
    Slot2,     // 2
    Slot3,     // 3
    SlotNext,  // pad right shoulder
    SlotPrevious,
    FocusNext,  // Tab, pad Back/Select
    FocusPrevious,
    Count
};

enum class NavDevice : uint8_t { None, Keyboard, Gamepad };

class NavInput {
  public:
    static void HandleEvent(const SDL_Event& e);
    // Publishes the actions seen since the last call; adds the stick's repeats.
    static void BeginFrame();
    static void Reset();
    // Closes the open controllers (before the subsystem goes).
    static void CloseControllers();

    static bool Pressed(NavAction a);
    // Any action this frame.
    static bool AnyPressed();
    // The device of the latest action (None until one is used).
    static NavDevice lastDevice() { return s_lastDevice; }
    static int controllerCount();

    // The stick counts as pressed past this much of its travel.
    static constexpr int16_t kStickThreshold = 16000;
    static constexpr float kRepeatDelay = 0.35f;
    static constexpr float kRepeatInterval = 0.12f;

  private:
    static void Push(NavAction a, NavDevice d);
    static void Stick(int axis, int16_t value);

    static inline NavDevice s_lastDevice = NavDevice::None;
};
