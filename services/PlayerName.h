#pragma once
// The name a local player signs in with, made safe to store and to draw: valid UTF-8, no
// control or direction-override characters, single spaces, at most kMaxCodepoints.
#include <cstddef>
#include <string>
#include <string_view>

class PlayerName {
  public:
    static constexpr size_t kMaxCodepoints = 20;
    // "" when nothing printable is left.
    static std::string Clean(std::string_view raw);
    // Whether text has something a reader can see: a name of combining marks alone, format
    // characters or tag characters would show blank.
    static bool HasVisible(std::string_view text);
    // Each code point of valid UTF-8 text, in order.
    static void ForEachCodepoint(std::string_view text, void (*fn)(char32_t, void*), void* ctx);
    // Number of code points of valid UTF-8 text.
    static size_t Codepoints(std::string_view text);
    // text without its last code point (the prompt's backspace).
    static std::string DropLast(std::string_view text);
};
