#pragma once
// One ad unit's id on each phone platform.
#include <string>

struct AdsIds {
    std::string ios_ID;
    std::string aos_ID;
    // The Android id on Android, the iOS id everywhere else.
    const std::string& GetID() const;
};
