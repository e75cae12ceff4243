#pragma once
// Sharing from the game: a text, or a text with a picture written as a PNG into the data
// folder first. The platform's IShare does the sharing (Platform::Install); without one a
// share is only logged (ShareClass).
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/IShare.h"

class ShareManager {
  public:
    static constexpr const char* kImageName = "/ShareImage.png";

    using Factory = std::function<std::unique_ptr<IShare>()>;
    using NoticeHandler = std::function<void(std::string_view textKey)>;

    static ShareManager& Instance();
    static void ResetForTests();
    // This platform's way of sharing, made with the next Instance; kept across ResetForTests.
    static void SetPlatformFactory(Factory factory);
    // How a platform's share tells the player what happened, by translation key (the game
    // shows a toast; null: a log line).
    static void SetNoticeHandler(NoticeHandler handler);
    static void Notice(std::string_view textKey);

    ShareManager();

    void ShareText(const std::string& title, const std::string& contents);
    // Writes picture (any SDL surface; null shares the text alone) to "{0}/{1}" in the data
    // folder, replacing an earlier one, then shares it with the text.
    void ShareTextWithImage(const std::string& title, const std::string& contents,
                            SDL_Surface* picture);
    // Where ShareTextWithImage writes the picture.
    static std::string ImagePath();

    std::unique_ptr<IShare> shareClass;
};
