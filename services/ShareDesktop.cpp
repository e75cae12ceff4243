/*
 * Puts shared text on the clipboard and reports the outcome as a translation key. Both public
 * share calls go through Copy and then give exactly one notice. The clipboard writer and the
 * notice handler are process-wide, so a replacement serves every ShareDesktop until it is set
 * again or set to null.
 */
#include "services/ShareDesktop.h"

#include <SDL.h>

#include <filesystem>

#include "engine/Debug.h"

namespace {
ShareDesktop::ClipboardWriter& Writer() {
    static ShareDesktop::ClipboardWriter w;
    return w;
}
ShareDesktop::NoticeHandler& Handler() {
    static ShareDesktop::NoticeHandler h;
    return h;
}
}  // namespace

void ShareDesktop::SetClipboardWriter(ClipboardWriter writer) {
    Writer() = std::move(writer);
}

void ShareDesktop::SetNoticeHandler(NoticeHandler handler) {
    Handler() = std::move(handler);
}

bool ShareDesktop::Copy(const std::string& title, const std::string& contents) {
    std::string text = title;
    // The line break goes only between two non-empty parts: "A" and "B" become two lines, while an
    // empty title leaves just "B".
    if (!text.empty() && !contents.empty()) text += '\n';
    text += contents;
    bool ok = Writer() ? Writer()(text) : SDL_SetClipboardText(text.c_str()) == 0;
    if (!ok)
        Debug::LogError(fmt::format("Share Fail : {0}", Writer() ? "clipboard" : SDL_GetError()));
    return ok;
}

void ShareDesktop::Notice(std::string_view key) {
    if (Handler())
        Handler()(key);
    else
        Debug::Log(fmt::format("Share notice : {0}", key));
}

void ShareDesktop::ShareText(const std::string& title, const std::string& contents) {
    Notice(Copy(title, contents) ? kNoticeCopied : kNoticeFailed);
}

void ShareDesktop::ShareImageWithText(const std::string& title, const std::string& contents,
                                      const std::string& imagePath) {
    std::error_code ec;
    // The error_code overload makes a failed file query count as no picture instead of throwing.
    const bool picture = !imagePath.empty() && std::filesystem::is_regular_file(imagePath, ec);
    if (!Copy(title, contents)) {
        Notice(kNoticeFailed);
        return;
    }
    if (picture) Debug::Log(fmt::format("Share picture : {0}", imagePath));
    Notice(picture ? kNoticeCopiedWithPicture : kNoticeCopied);
}
