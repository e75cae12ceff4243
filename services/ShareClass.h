#pragma once
// Sharing for builds with no share sheet: only logs what would have been shared.
#include "services/IShare.h"

class ShareClass : public IShare {
  public:
    void ShareText(const std::string& title, const std::string& contents) override;
    void ShareImageWithText(const std::string& title, const std::string& contents,
                            const std::string& imagePath) override;
};
