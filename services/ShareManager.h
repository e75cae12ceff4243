#pragma once
// Sharing from the game: a text, or a text with a picture written as a PNG first: into the
// platform's pictures folder where it has one, else into the data folder. The platform's IShare
// does the sharing (Platform::Install); without one a share is only logged (ShareClass).
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/IShare.h"

class ShareManager {
  public:
    static constexpr const char* kImageName = "/ShareImage.png";
    // The picture's name in a pictures folder, among the player's own files.
    static constexpr const char* kPictureName = "Orrivale-result.png";

    using Factory = std::function<std::unique_ptr<IShare>()>;
    // The text of textKey, its "{0}" replaced by argument.
    using NoticeHandler = std::function<void(std::string_view textKey, std::string_view argument)>;

    static ShareManager& Instance();
    static void ResetForTests();
    // This platform's way of sharing, made with the next Instance; kept across ResetForTests.
    static void SetPlatformFactory(Factory factory);
    // How a platform's share tells the player what happened, by translation key (the game
    // shows a toast; null: a log line).
    static void SetNoticeHandler(NoticeHandler handler);
    static void Notice(std::string_view textKey, std::string_view argument = {});

    ShareManager();

    void ShareText(const std::string& title, const std::string& contents);
    // Writes picture (any SDL surface; null shares the text alone) to ImagePath(), replacing
    // an earlier one, then shares it with the text.
    void ShareTextWithImage(const std::string& title, const std::string& contents,
                            SDL_Surface* picture);
    // Where ShareTextWithImage writes the picture: kPictureName in the platform's pictures
    // folder, else "{0}/{1}" with the data folder and kImageName.
    static std::string ImagePath();

    std::unique_ptr<IShare> shareClass;
};
