#pragma once
// Sharing on desktop: the text goes to the clipboard (a picture stays where it was written,
// beside the saves), and the player is told on screen what happened (ShareManager::Notice),
// by translation key: "normal160" copied, "normal161" copied with the picture saved,
// "normal162" the clipboard refused the text.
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

    void ShareText(const std::string& title, const std::string& contents) override;
    void ShareImageWithText(const std::string& title, const std::string& contents,
                            const std::string& imagePath) override;

    // Null restores SDL's clipboard (the browser has none: it writes through the page).
    static void SetClipboardWriter(ClipboardWriter writer);

  private:
    static bool Copy(const std::string& title, const std::string& contents);
};
