#pragma once
// Handing a text, or a text and a picture file, to the system's way of sharing.
#include <string>

class IShare {
  public:
    virtual ~IShare() = default;
    virtual void ShareText(const std::string& title, const std::string& contents) = 0;
    virtual void ShareImageWithText(const std::string& title, const std::string& contents,
                                    const std::string& imagePath) = 0;
    // Where a shared picture is kept for the player to find (a desktop's pictures folder);
    // empty: the data folder, where a phone's share sheet reads it.
    virtual std::string PictureFolder() { return {}; }
};
