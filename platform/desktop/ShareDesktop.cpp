#include "platform/desktop/ShareDesktop.h"

#include <SDL.h>

#include <filesystem>

#include "engine/Debug.h"
#include "services/ShareManager.h"

namespace {
ShareDesktop::ClipboardWriter& Writer() {
    static ShareDesktop::ClipboardWriter w;
    return w;
}
}  // namespace

void ShareDesktop::SetClipboardWriter(ClipboardWriter writer) {
    Writer() = std::move(writer);
}

bool ShareDesktop::Copy(const std::string& title, const std::string& contents) {
    std::string text = title;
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
    if (picture) Debug::Log(fmt::format("Share picture : {0}", imagePath));
    ShareManager::Notice(picture ? kNoticeCopiedWithPicture : kNoticeCopied);
}
