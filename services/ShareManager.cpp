/*
 * Passes shares to one platform share object held by a lazily made manager, and writes the picture
 * file before handing over its path. The constructor picks that object, from the platform factory
 * or ShareClass as the fallback, so a factory set later is not asked until a manager is made
 * again. Notices take another way, through a handler slot that outlives the instance.
 */
#include "services/ShareManager.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/ShareClass.h"

namespace {
std::unique_ptr<ShareManager>& Slot() {
    static std::unique_ptr<ShareManager> s;
    return s;
}
ShareManager::Factory& PlatformSlot() {
    static ShareManager::Factory f;
    return f;
}
ShareManager::NoticeHandler& NoticeSlot() {
    static ShareManager::NoticeHandler h;
    return h;
}
}  // namespace

ShareManager& ShareManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<ShareManager>();
    return *Slot();
}

void ShareManager::ResetForTests() {
    Slot().reset();
}

void ShareManager::SetPlatformFactory(Factory factory) {
    PlatformSlot() = std::move(factory);
}

void ShareManager::SetNoticeHandler(NoticeHandler handler) {
    NoticeSlot() = std::move(handler);
}

void ShareManager::Notice(std::string_view textKey, std::string_view argument) {
    if (NoticeSlot())
        NoticeSlot()(textKey, argument);
    else
        Debug::Log(fmt::format("Share notice : {0} {1}", textKey, argument));
}

ShareManager::ShareManager() {
    if (PlatformSlot()) shareClass = PlatformSlot()();
    // Covers both a platform without a factory and a factory that answered null.
    if (!shareClass) {
        Debug::LogWarning("Share not available on this platform: shares are only logged");
        shareClass = std::make_unique<ShareClass>();
    }
}

std::string ShareManager::ImagePath() {
    IShare* share = Instance().shareClass.get();
    const std::string folder = share ? share->PictureFolder() : std::string();
    if (!folder.empty()) return folder + "/" + kPictureName;
    return fmt::format("{0}/{1}", Application::persistentDataPath(), kImageName);
}

void ShareManager::ShareText(const std::string& title, const std::string& contents) {
    if (shareClass) shareClass->ShareText(title, contents);
}

void ShareManager::ShareTextWithImage(const std::string& title, const std::string& contents,
                                      SDL_Surface* picture) {
    std::string path = ImagePath();
    std::error_code ec;
    // The error_code form does not throw, so a first share with no earlier file simply goes on.
    std::filesystem::remove(path, ec);  // a stale picture must not be shared as this one
    // IMG_SavePNG answers 0 on success; the null test comes first so that it is not called without
    // a surface.
    if (!picture || IMG_SavePNG(picture, path.c_str()) != 0) {
        Debug::LogError(fmt::format("Share picture not written : {0}", path));
        // The text is still passed on, with an empty path instead of one that names no written
        // file.
        path.clear();
    }
    if (shareClass) shareClass->ShareImageWithText(title, contents, path);
}
