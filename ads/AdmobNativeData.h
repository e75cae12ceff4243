#pragma once
// The content of one loaded native ad, as a value: views hold their own copy and compare
// getTime to see whether the content changed. Textures are sprites owned by the ad network
// (or the sprite library); a record never owns them.
#include <string>

struct Sprite;

struct AdmobNativeData {
    bool isEnable = false;
    float getTime = 0;
    const Sprite* textureIcon = nullptr;
    const Sprite* textureMain = nullptr;
    const Sprite* textureADChoice = nullptr;
    std::string strHeadline;
    std::string strBody;
    std::string strAction;

    AdmobNativeData() = default;
    // A cleared record (isEnable as given, everything else empty).
    explicit AdmobNativeData(bool enable) : isEnable(enable) {}
    // A received ad: enabled, stamped with the time since start.
    AdmobNativeData(const Sprite* icon, const Sprite* main, const Sprite* adChoice,
                    std::string headline, std::string body, std::string action);
};
