#pragma once
// Sharing on desktop: the text goes to the clipboard, a picture stays where it was written (the
// player's pictures folder on a desktop, the data folder in the browser), and the player is
// told on screen what happened (ShareManager::Notice), by translation key: "normal160"
// copied, "normal454" copied with the picture saved in the folder named, "normal161" copied
// with the picture saved in the game's folder, "normal162" the clipboard refused the text.
#include <functional>
#include <string>
#include <string_view>

#include "services/IShare.h"

class ShareDesktop : public IShare {
  public:
    using ClipboardWriter = std::function<bool(const std::string& text)>;

    static constexpr std::string_view kNoticeCopied = "normal160";
    static constexpr std::string_view kNoticeCopiedWithPicture = "normal161";
    static constexpr std::string_view kNoticeFailed = "normal162";
    static constexpr std::string_view kNoticeCopiedWithPictureIn = "normal454";
    using FolderFinder = std::function<std::string()>;

    void ShareText(const std::string& title, const std::string& contents) override;
    void ShareImageWithText(const std::string& title, const std::string& contents,
                            const std::string& imagePath) override;

    // Null restores SDL's clipboard (the browser has none: it writes through the page).
    static void SetClipboardWriter(ClipboardWriter writer);
    // Where pictures go (made when missing); null, or an empty answer: the data folder.
    static void SetPictureFolderFinder(FolderFinder finder);
    std::string PictureFolder() override;

    // The XDG pictures folder: XDG_PICTURES_DIR from the environment, else from the
    // user-dirs.dirs file under XDG_CONFIG_HOME (~/.config), else ~/Pictures; empty without
    // a home.
    static std::string XdgPicturesFolder();
    // The same from its inputs: the home folder and the text of user-dirs.dirs. A folder set
    // to the home itself means the player turned the pictures folder off: ~/Pictures then.
    static std::string PicturesFolderFrom(const std::string& home, const std::string& userDirs);
    // A folder as the player reads it: the home as "~".
    static std::string DisplayFolder(const std::string& folder, const std::string& home);

  private:
    static bool Copy(const std::string& title, const std::string& contents);
};
