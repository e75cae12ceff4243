/*
 * Puts shared text on the clipboard, finds the folder for pictures and tells the player the
 * outcome through ShareManager::Notice. Both share calls go through Copy, whose result picks the
 * notice. The clipboard writer and the folder finder are replaceable functions held for the whole
 * process, so setting one affects every ShareDesktop object.
 */
#include "platform/desktop/ShareDesktop.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Debug.h"
#include "services/ShareManager.h"

namespace {
ShareDesktop::ClipboardWriter& Writer() {
    static ShareDesktop::ClipboardWriter w;
    return w;
}
ShareDesktop::FolderFinder& Finder() {
    static ShareDesktop::FolderFinder f;
    return f;
}
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

void ShareDesktop::SetPictureFolderFinder(FolderFinder finder) {
    Finder() = std::move(finder);
}

// Success is judged by is_directory, not by create_directories, which also returns false when the
// folder already exists. The error code overloads keep a bad path from throwing.
std::string ShareDesktop::PictureFolder() {
    const std::string folder = Finder() ? Finder()() : std::string();
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        Debug::LogError(fmt::format("Pictures folder not usable : {0}", folder));
        return {};
    }
    return folder;
}

std::string ShareDesktop::PicturesFolderFrom(const std::string& home, const std::string& userDirs) {
    if (home.empty()) return {};
    std::istringstream in(userDirs);
    for (std::string line; std::getline(in, line);) {
        // XDG_PICTURES_DIR="$HOME/Pictures": quoted, absolute or below $HOME.
        const std::string key = "XDG_PICTURES_DIR=\"";
        // Only a match at the very start counts, so a line commented out with # is passed over.
        // The first matching line decides: it either gives the folder or ends the search with the
        // default.
        if (line.rfind(key, 0) != 0) continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos) break;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            break;
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Trailing slashes are gone by now, so with home /home/me both "$HOME" and "$HOME/"
        // compare equal to it, while "$HOME/Pics/" gives /home/me/Pics.
        if (value == home) break;
        return value;
    }
    return home + "/Pictures";
}

std::string ShareDesktop::XdgPicturesFolder() {
    const std::string home = Env("HOME");
    // An absolute path from the environment wins without reading the file, even when HOME is
    // empty; a relative one is ignored.
    if (std::string dir = Env("XDG_PICTURES_DIR"); !dir.empty() && dir[0] == '/') return dir;
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home.empty() ? "" : home + "/.config";
    std::string dirs;
    if (!config.empty()) {
        // A file that cannot be opened leaves dirs empty, which leads to the default folder.
        std::ifstream f(config + "/user-dirs.dirs");
        std::stringstream text;
        text << f.rdbuf();
        dirs = text.str();
    }
    return PicturesFolderFrom(home, dirs);
}

// The character after the home must be a slash or the end: with home /home/me, /home/me/Pictures
// becomes ~/Pictures but /home/me2/Pictures stays whole.
std::string ShareDesktop::DisplayFolder(const std::string& folder, const std::string& home) {
    if (!home.empty() && home != "/" && folder.rfind(home, 0) == 0 &&
        (folder.size() == home.size() || folder[home.size()] == '/'))
        return "~" + folder.substr(home.size());
    return folder;
}

void ShareDesktop::SetClipboardWriter(ClipboardWriter writer) {
    Writer() = std::move(writer);
}

bool ShareDesktop::Copy(const std::string& title, const std::string& contents) {
    std::string text = title;
    // The line break goes in only between two non-empty parts, so a lone title or text is copied
    // without a blank line.
    if (!text.empty() && !contents.empty()) text += '\n';
    text += contents;
    bool ok = Writer() ? Writer()(text) : SDL_SetClipboardText(text.c_str()) == 0;
    if (!ok)
        Debug::LogError(fmt::format("Share Fail : {0}", Writer() ? "clipboard" : SDL_GetError()));
    return ok;
}

void ShareDesktop::ShareText(const std::string& title, const std::string& contents) {
    ShareManager::Notice(Copy(title, contents) ? kNoticeCopied : kNoticeFailed);
}

void ShareDesktop::ShareImageWithText(const std::string& title, const std::string& contents,
                                      const std::string& imagePath) {
    std::error_code ec;
    const bool picture = !imagePath.empty() && std::filesystem::is_regular_file(imagePath, ec);
    if (!Copy(title, contents)) {
        ShareManager::Notice(kNoticeFailed);
        return;
    }
    if (!picture) {
        ShareManager::Notice(kNoticeCopied);
        return;
    }
    Debug::Log(fmt::format("Share picture : {0}", imagePath));
    const std::string folder = std::filesystem::path(imagePath).parent_path().string();
    // Without a finder PictureFolder is empty, and so is the parent of a bare file name; testing
    // Finder() first keeps those two from matching.
    if (Finder() && folder == PictureFolder())
        ShareManager::Notice(kNoticeCopiedWithPictureIn, DisplayFolder(folder, Env("HOME")));
    else
        ShareManager::Notice(kNoticeCopiedWithPicture);
}
