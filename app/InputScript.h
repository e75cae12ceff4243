#pragma once
// Scripted input for developer runs, so a test or a bug report can drive any screen: pointer
// presses, moves and releases and key taps, each at a frame, one JSON object a line:
//   {"frame": 40, "down": [270, 820]}   {"frame": 41, "move": [270, 500]}
//   {"frame": 52, "up": [270, 500]}     {"frame": 90, "key": "Escape"}
// Frames count as the engine does (the first frame is 1) and never go back; positions are
// window pixels from the top left, as SDL reports the mouse; keys are SDL's key names. The
// events go through SDL's queue, so the game takes them exactly as it takes a player's.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class InputScript {
  public:
    // The last frame a script may name (the program's frame limit).
    static constexpr int64_t kMaxFrame = int64_t(1) << 40;

    enum class Kind { Down, Move, Up, Key };
    struct Event {
        int64_t frame = 0;
        Kind kind = Kind::Down;
        int32_t x = 0;  // pointer events
        int32_t y = 0;
        SDL_Keycode key = SDLK_UNKNOWN;  // key taps
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        int32_t line = 0;  // where it was written, for messages
    };

    // Reads the lines of text (blank lines are skipped); positions must lie inside a window
    // of width x height. False, with "line N: why" in error, at the first bad line.
    bool Parse(std::string_view text, int32_t width, int32_t height, std::string& error);
    // Parse on the contents of the file at path; false with the reason when it cannot be read.
    bool Load(const std::string& path, int32_t width, int32_t height, std::string& error);

    const std::vector<Event>& events() const { return m_events; }
    // The frame of the next event not sent yet; 0 once all are.
    int64_t nextFrame() const;
    // Queues the events due by `frame` for window windowId; the next poll of SDL's queue (the
    // start of the following frame) takes them.
    void Send(int64_t frame, uint32_t windowId);

  private:
    static void Push(SDL_Event& e);

    std::vector<Event> m_events;
    size_t m_next = 0;
    bool m_held = false;  // a press sent and not released, for the motion's button state
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
};
