#pragma once
// Sharing from the game: a text, or a text with a picture written as a PNG into the data
// folder first. On desktop the share goes to the clipboard (ShareDesktop).
#include <SDL.h>

#include <memory>
#include <string>

#include "services/IShare.h"

class ShareManager {
  public:
    static constexpr const char* kImageName = "/ShareImage.png";

    static ShareManager& Instance();
    static void ResetForTests();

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
