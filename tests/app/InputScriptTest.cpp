// Scripted input: which lines are events and which are refused (with their line number), and
// that the events reach SDL's queue at their frame as the mouse and keyboard would send them.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks scripted input inside the test process, against a window 540 wide and 960 high. Two
// tables feed text to Parse: one compares the resulting events field by field, the other the start
// of the error message and the empty state a refusal must leave. Load is then given two paths it
// has to turn down. The last test works on SDL's real event queue: it parses one script, calls
// Send with rising frame numbers and drains the queue after each call. Its steps build on each
// other, because Send uses events up and later motion and button state follow from earlier events.
constexpr int32_t kW = 540, kH = 960;

using Kind = InputScript::Kind;

TEST(InputScript, GoodLinesBecomeEvents) {
    // One expected event. The loop compares key only for Kind::Key and x, y only for the pointer
    // kinds, so the zeros and SDLK_UNKNOWN in the rows below merely fill the columns that do not
    // apply. line counts from 1 in the script text.
    struct Want {
        int64_t frame;
        Kind kind;
        int32_t x, y;
        SDL_Keycode key;
        int32_t line;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Want> want;
    };
    const Case cases[] = {
        {"a press, a move and a release",
         "{\"frame\": 40, \"down\": [270, 820]}\n{\"frame\": 41, \"move\": [270, 500]}\n"
         "{\"frame\": 52, \"up\": [270, 500]}\n",
         {{40, Kind::Down, 270, 820, SDLK_UNKNOWN, 1},
          {41, Kind::Move, 270, 500, SDLK_UNKNOWN, 2},
          {52, Kind::Up, 270, 500, SDLK_UNKNOWN, 3}}},
        {"key names as SDL spells them",
         R"({"frame": 90, "key": "Escape"})"
         "\n"
         R"({"frame": 91, "key": "Return"})",
         {{90, Kind::Key, 0, 0, SDLK_ESCAPE, 1}, {91, Kind::Key, 0, 0, SDLK_RETURN, 2}}},
        {"blank lines and CRLF skipped, counted",
         "\r\n\n  {\"frame\": 1, \"down\": [0, 0]}\r\n",
         {{1, Kind::Down, 0, 0, SDLK_UNKNOWN, 3}}},
        {"several events in one frame keep their order",
         R"({"frame": 5, "down": [10, 10]})"
         "\n"
         R"({"frame": 5, "up": [10, 10]})",
         {{5, Kind::Down, 10, 10, SDLK_UNKNOWN, 1}, {5, Kind::Up, 10, 10, SDLK_UNKNOWN, 2}}},
        {"fractions round to the nearest pixel, the far edge is inside",
         R"({"frame": 2, "move": [539.4, 958.6]})",
         {{2, Kind::Move, 539, 959, SDLK_UNKNOWN, 1}}},
        {"fields in any order",
         R"({"up": [3, 4], "frame": 7})",
         {{7, Kind::Up, 3, 4, SDLK_UNKNOWN, 1}}},
        {"an empty script", "", {}},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(c.text, kW, kH, error)) << c.name << ": " << error;
        const auto& got = script.events();
        // Has to be fatal: the loop below indexes c.want by got's size and would run past its end
        // if the parser returned extra events.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].frame, c.want[i].frame) << c.name << " #" << i;
            EXPECT_EQ(got[i].kind, c.want[i].kind) << c.name << " #" << i;
            EXPECT_EQ(got[i].line, c.want[i].line) << c.name << " #" << i;
            if (got[i].kind == Kind::Key) {
                EXPECT_EQ(got[i].key, c.want[i].key) << c.name << " #" << i;
            } else {
                EXPECT_EQ(got[i].x, c.want[i].x) << c.name << " #" << i;
                EXPECT_EQ(got[i].y, c.want[i].y) << c.name << " #" << i;
            }
        }
        // Zero means nothing is left to send. It cannot be confused with a real frame, since the
        // parser refuses frame 0 (see the bad lines below).
        EXPECT_EQ(script.nextFrame(), got.empty() ? 0 : got[0].frame) << c.name;
    }
}

TEST(InputScript, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* want;  // the start of the message
    };
    const std::string good = R"({"frame": 10, "down": [1, 1]})"
                             "\n";
    // 1099511627777 is 2^40 + 1, which still fits the int64_t frame, so the parser must refuse it
    // by a limit and not count on overflow. x = 540 is the first column outside a 540 wide window.
    // The 1e300 has to be range-checked as a floating-point number, because converting it to
    // int32_t first would be undefined behaviour.
    const Case cases[] = {
        {"not JSON", good + "{\"frame\": 11, \"down\": [1, 1]", "line 2: not JSON"},
        {"not an object", "[11, 1, 1]", "line 1: not a JSON object"},
        {"no frame", R"({"down": [1, 1]})", "line 1: no \"frame\""},
        {"frame zero", R"({"frame": 0, "down": [1, 1]})", "line 1: \"frame\" must be"},
        {"negative frame", R"({"frame": -3, "key": "Escape"})", "line 1: \"frame\" must be"},
        {"fractional frame", R"({"frame": 2.5, "key": "Escape"})", "line 1: \"frame\" must be"},
        {"frame past the limit", R"({"frame": 1099511627777, "key": "Escape"})",
         "line 1: \"frame\" must be"},
        {"frame as text", R"({"frame": "10", "key": "Escape"})", "line 1: \"frame\" must be"},
        {"frames going back", good + "\n" + R"({"frame": 9, "up": [1, 1]})",
         "line 3: frame 9 after frame 10 (line 1)"},
        {"no event", R"({"frame": 10})", "line 1: no event"},
        {"two events on a line", R"({"frame": 10, "down": [1, 1], "up": [1, 1]})",
         "line 1: both \"down\" and \"up\""},
        {"an unknown field", R"({"frame": 10, "tap": [1, 1]})", "line 1: unknown field \"tap\""},
        {"unknown key name", R"({"frame": 10, "key": "Escpe"})",
         "line 1: unknown key name \"Escpe\""},
        {"empty key name", R"({"frame": 10, "key": ""})", "line 1: unknown key name \"\""},
        {"key as a number", R"({"frame": 10, "key": 27})", "line 1: \"key\" wants a key name"},
        {"one coordinate", R"({"frame": 10, "move": [5]})", "line 1: \"move\" wants [x, y]"},
        {"coordinates as text", R"({"frame": 10, "down": ["5", "5"]})",
         "line 1: \"down\" wants [x, y]"},
        {"x past the right edge", R"({"frame": 10, "down": [540, 5]})",
         "line 1: [540,5] lies outside the 540 x 960 window"},
        {"y above the top", R"({"frame": 10, "up": [5, -1]})", "line 1: [5,-1] lies outside"},
        {"huge y", R"({"frame": 10, "move": [5, 1e300]})", "line 1: [5,1e+300] lies outside"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, kW, kH, error)) << c.name;
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // wording after the expected part may change freely, but the line number must come first.
        EXPECT_EQ(error.rfind(c.want, 0), 0u) << c.name << ": " << error;
        // Refusal is all or nothing: in the cases that begin with the good line, its press must
        // not survive either.
        EXPECT_TRUE(script.events().empty()) << c.name;
        EXPECT_EQ(script.nextFrame(), 0) << c.name;
    }
}

TEST(InputScript, UnreadableFilesAreRefused) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Load("/no/such/script.jsonl", kW, kH, error));
    EXPECT_NE(error.find("/no/such/script.jsonl"), std::string::npos) << error;
    // This path exists and can be opened, but reading it never reaches an end. Load therefore has
    // to look at the file type before it reads, or the test would hang here.
    EXPECT_FALSE(script.Load("/dev/zero", kW, kH, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// Starts only SDL's event subsystem, so these tests need no window or display.
class InputScriptQueue : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Drops whatever SDL queued while starting, so that the first drain sees script events
        // only.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // The events queued so far, oldest first.
    static std::vector<SDL_Event> Queued() {
        // SDL_GETEVENT removes what it returns, so each call yields just the events added since
        // the previous one. At most 64 come out at a time; any beyond that would stay for the next
        // call.
        std::vector<SDL_Event> out(64);
        int n = SDL_PeepEvents(out.data(), (int)out.size(), SDL_GETEVENT, SDL_FIRSTEVENT,
                               SDL_LASTEVENT);
        // SDL_PeepEvents returns a negative number on error, which as a size_t would ask for an
        // enormous vector.
        out.resize(n > 0 ? (size_t)n : 0);
        return out;
    }
};

TEST_F(InputScriptQueue, EventsGoOutAtTheirFrameAsMouseAndKeys) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(R"({"frame": 3, "down": [100, 200]})"
                             "\n"
                             R"({"frame": 3, "move": [110, 180]})"
                             "\n"
                             R"({"frame": 6, "up": [120, 170]})"
                             "\n"
                             R"({"frame": 6, "move": [130, 160]})"
                             "\n"
                             R"({"frame": 9, "key": "Escape"})",
                             kW, kH, error))
        << error;
    // The second argument is the window ID the events are to carry, checked on the press below.
    script.Send(2, 7);
    EXPECT_TRUE(Queued().empty()) << "nothing before its frame";
    EXPECT_EQ(script.nextFrame(), 3);

    script.Send(3, 7);
    auto q = Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].type, (Uint32)SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(q[0].button.windowID, 7u);
    EXPECT_EQ(q[0].button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(q[0].button.state, SDL_PRESSED);
    EXPECT_NE(q[0].button.which, SDL_TOUCH_MOUSEID) << "a mouse, not a touch copy";
    EXPECT_EQ(q[0].button.x, 100);
    EXPECT_EQ(q[0].button.y, 200);
    EXPECT_EQ(q[1].type, (Uint32)SDL_MOUSEMOTION);
    EXPECT_EQ(q[1].motion.state, (Uint32)SDL_BUTTON_LMASK) << "moved while held";
    EXPECT_EQ(q[1].motion.x, 110);
    // Relative motion is counted from the press at (100, 200): 110 - 100 = 10 and 180 - 200 = -20.
    // The press must therefore update the remembered pointer position too.
    EXPECT_EQ(q[1].motion.xrel, 10);
    EXPECT_EQ(q[1].motion.yrel, -20);
    EXPECT_EQ(script.nextFrame(), 6);

    script.Send(6, 7);
    q = Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].type, (Uint32)SDL_MOUSEBUTTONUP);
    EXPECT_EQ(q[0].button.state, SDL_RELEASED);
    EXPECT_EQ(q[1].type, (Uint32)SDL_MOUSEMOTION);
    // Release and move share frame 6, so a zero state here also shows that the button state
    // follows script order within a frame.
    EXPECT_EQ(q[1].motion.state, 0u) << "moved after the release";

    // A late call sends what is due, and a key is a tap: pressed and released.
    script.Send(12, 7);
    q = Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].type, (Uint32)SDL_KEYDOWN);
    EXPECT_EQ(q[0].key.keysym.sym, SDLK_ESCAPE);
    // The script gives only a key name, so the scancode has to be filled in along with the
    // keycode.
    EXPECT_EQ(q[0].key.keysym.scancode, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(q[1].type, (Uint32)SDL_KEYUP);
    EXPECT_EQ(q[1].key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(script.nextFrame(), 0);
    script.Send(20, 7);
    EXPECT_TRUE(Queued().empty()) << "each event goes out once";
}

}  // namespace
