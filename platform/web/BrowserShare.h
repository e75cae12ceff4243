#pragma once
// Sharing from the browser: the system's share sheet through the Web Share API where the
// browser has it, otherwise the text and link copied to the clipboard.
#include <string_view>

namespace BrowserShare {

enum class Via { None, ShareSheet, Clipboard };

// Starts sharing text (and url, when not empty); answers the way taken, None when the page has
// neither.
Via Share(std::string_view text, std::string_view url);

}  // namespace BrowserShare
