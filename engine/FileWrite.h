#pragma once
// Opening a file the game writes so that it cannot hang or be redirected: a link in its place
// is not followed, a FIFO or device does not block the open, and only a regular file is kept.
#include <string>

class FileWrite {
  public:
    // A descriptor for appending to path, creating it when missing; -1 with the reason in
    // `error` when it is a link, not a regular file, or cannot be opened.
    static int OpenAppend(const std::string& path, std::string& error);
    // Creates an empty regular file at path when nothing is there yet; true when a regular
    // file is there afterwards. A link or another kind of file is refused, reason in `error`.
    static bool CreateEmpty(const std::string& path, std::string& error);
};
