#pragma once
// Handing a text, or a text and a picture file, to the system's way of sharing.
#include <string>

class IShare {
  public:
    virtual ~IShare() = default;
    virtual void ShareText(const std::string& title, const std::string& contents) = 0;
    virtual void ShareImageWithText(const std::string& title, const std::string& contents,
                                    const std::string& imagePath) = 0;
};
