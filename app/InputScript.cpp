/*
 * Turns a text of JSON lines into a list of input events and feeds them to SDL's queue as the run
 * reaches their frames. Parse checks each line through ReadEvent and keeps the list in frame
 * order. Send relies on that order: it walks the list once with m_next and never looks back. A
 * script must therefore be parsed before the first Send, and parsing again starts from the
 * beginning.
 */
#include "app/InputScript.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/FileRead.h"

namespace {

using json = nlohmann::json;

// A script is a few events per frame of a run: far below this.
constexpr size_t kMaxScriptBytes = 16u << 20;

// The one action of a line: its field name and kind.
struct Action {
    // Both the JSON field looked up in the line and the word used in error messages.
    const char* name;
    InputScript::Kind kind;
};
constexpr Action kActions[] = {{"down", InputScript::Kind::Down},
                               {"move", InputScript::Kind::Move},
                               {"up", InputScript::Kind::Up},
                               {"key", InputScript::Kind::Key}};

// A window pixel: a number rounded to the nearest whole pixel, inside [0, size).
bool Pixel(const json& j, int32_t size, int32_t& out) {
    if (!j.is_number()) return false;
    double v = std::round(j.get<double>());
    // The range is tested after rounding: with size 540, 539.4 becomes 539 and passes, 539.5
    // becomes 540 and fails, and -0.4 becomes 0. The negated form also refuses NaN.
    if (!(v >= 0 && v < size)) return false;
    out = (int32_t)v;
    return true;
}

// One line's object into ev; the reason when it is not an event.
std::string ReadEvent(const json& j, int32_t width, int32_t height, InputScript::Event& ev) {
    if (!j.is_object()) return "not a JSON object";
    const Action* action = nullptr;
    for (const auto& [key, value] : j.items()) {
        if (key == "frame") continue;
        const Action* found = nullptr;
        for (const Action& a : kActions)
            if (key == a.name) found = &a;
        // Unknown fields are refused rather than skipped, so a misspelt action is reported by its
        // name.
        if (!found) return fmt::format("unknown field \"{}\"", key);
        if (action)
            return fmt::format("both \"{}\" and \"{}\": one event a line", action->name, key);
        action = found;
    }
    // Must come before the lookup below, because operator[] on a const json needs the key to
    // exist.
    if (!j.contains("frame")) return "no \"frame\"";
    const json& frame = j["frame"];
    // 40.0 is refused, being a floating-point number in JSON terms.
    if (!frame.is_number_integer() || frame.get<int64_t>() < 1 ||
        frame.get<int64_t>() > InputScript::kMaxFrame)
        return fmt::format("\"frame\" must be a whole number from 1 to {}", InputScript::kMaxFrame);
    ev.frame = frame.get<int64_t>();
    if (!action) return "no event: give one of \"down\", \"move\", \"up\" or \"key\"";
    ev.kind = action->kind;
    const json& arg = j[action->name];
    if (ev.kind == InputScript::Kind::Key) {
        if (!arg.is_string()) return "\"key\" wants a key name such as \"Escape\"";
        const std::string name = arg.get<std::string>();
        // An empty name becomes SDLK_UNKNOWN and so gets the same message as a wrong one.
        ev.key = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
        if (ev.key == SDLK_UNKNOWN) return fmt::format("unknown key name \"{}\"", name);
        // From the name, not the key: SDL's key-to-scancode map is empty without a video driver.
        ev.scancode = SDL_GetScancodeFromName(name.c_str());
        return "";
    }
    // Both elements are known to be numbers after this, so a failure of Pixel below can only mean
    // a position outside the window.
    if (!arg.is_array() || arg.size() != 2 || !arg[0].is_number() || !arg[1].is_number())
        return fmt::format("\"{}\" wants [x, y] in window pixels", action->name);
    if (!Pixel(arg[0], width, ev.x) || !Pixel(arg[1], height, ev.y))
        return fmt::format("{} lies outside the {} x {} window", arg.dump(), width, height);
    return "";
}

}  // namespace

// Stops at the first bad line and drops the events read before it, so a failed parse leaves an
// empty script, not half of one.
bool InputScript::Parse(std::string_view text, int32_t width, int32_t height, std::string& error) {
    m_events.clear();
    m_next = 0;
    m_held = false;
    int32_t line = 0;
    while (!text.empty()) {
        ++line;
        size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        // The last line may lack a newline: find then gives npos, substr takes the rest and the
        // whole text is consumed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines still count in line, so messages match the file. The \r lets an empty line
        // with Windows line endings pass as blank.
        if (row.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        // With exceptions turned off, bad JSON comes back as a discarded value, tested below.
        json j = json::parse(row, nullptr, false);
        Event ev;
        ev.line = line;
        std::string why = j.is_discarded() ? "not JSON" : ReadEvent(j, width, height, ev);
        // Comparing with the last event is enough, as those before it are already in order. Equal
        // frames are allowed and keep their written order.
        if (why.empty() && !m_events.empty() && ev.frame < m_events.back().frame)
            why = fmt::format("frame {} after frame {} (line {}): frames never go back", ev.frame,
                              m_events.back().frame, m_events.back().line);
        if (!why.empty()) {
            error = fmt::format("line {}: {}", line, why);
            m_events.clear();
            return false;
        }
        m_events.push_back(ev);
    }
    return true;
}

bool InputScript::Load(const std::string& path, int32_t width, int32_t height, std::string& error) {
    std::string why;
    auto text = FileRead::Whole(path, kMaxScriptBytes, why);
    if (!text) {
        error = why;
        return false;
    }
    if (!Parse(*text, width, height, why)) {
        error = path + " " + why;
        return false;
    }
    return true;
}

int64_t InputScript::nextFrame() const {
    // 0 cannot be mistaken for a real frame, since ReadEvent accepts none below 1.
    return m_next < m_events.size() ? m_events[m_next].frame : 0;
}

void InputScript::Send(int64_t frame, uint32_t windowId) {
    // Takes overdue events too, each once. With events at 40, 41 and 52, Send(41) queues the first
    // two, and nextFrame then gives 52.
    for (; m_next < m_events.size() && m_events[m_next].frame <= frame; ++m_next) {
        const Event& ev = m_events[m_next];
        SDL_Event e{};
        switch (ev.kind) {
            case Kind::Down:
            case Kind::Up:
                e.type = ev.kind == Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.windowID = windowId;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = ev.kind == Kind::Down ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = ev.x;
                e.button.y = ev.y;
                // Kept across calls, so a move in a later frame still reports the button as down.
                m_held = ev.kind == Kind::Down;
                break;
            case Kind::Move:
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = windowId;
                e.motion.state = m_held ? SDL_BUTTON_LMASK : 0;
                e.motion.x = ev.x;
                e.motion.y = ev.y;
                // Relative to the last pointer event of any kind: a press at (270, 820) and a move
                // to (270, 500) give a yrel of -320.
                e.motion.xrel = ev.x - m_lastX;
                e.motion.yrel = ev.y - m_lastY;
                break;
            case Kind::Key:
                // A tap: pressed and released within the frame, as a quick key press is.
                e.type = SDL_KEYDOWN;
                e.key.windowID = windowId;
                e.key.state = SDL_PRESSED;
                e.key.keysym.sym = ev.key;
                e.key.keysym.scancode = ev.scancode;
                // Pushes the press here; the same struct is then turned into the release, which
                // the shared Push after the switch sends.
                Push(e);
                e.type = SDL_KEYUP;
                e.key.state = SDL_RELEASED;
                break;
        }
        // A key event's x and y are unused zeros, which would spoil the next move's relative
        // motion.
        if (ev.kind != Kind::Key) {
            m_lastX = ev.x;
            m_lastY = ev.y;
        }
        Push(e);
    }
}

void InputScript::Push(SDL_Event& e) {
    // A full queue (tens of thousands of events in one frame) drops the rest of the frame's.
    if (SDL_PushEvent(&e) < 0)
        Debug::LogError(fmt::format("--input: event dropped: {}", SDL_GetError()));
}
