#pragma once
// Board constants and the configured links the popups open.
#include <cstdint>
#include <string_view>

struct ConstData {
    static constexpr int32_t mapLength = 8;     // board width and height in tiles
    static constexpr int32_t blockCount = 3;    // tray slots
    static constexpr float mapTileGap = 0.78f;  // world units between tile centres
    static constexpr int32_t blockPoint = 1;    // points per placed tile
    // Counters of one game stop here: far beyond any game, and a placement's points times
    // the combo stay well inside 64 bits.
    static constexpr int32_t maxCombo = 1'000'000;
    static constexpr int32_t maxPutCount = 1'000'000'000;

    // Links. Store pages and the policy page are configuration; these are the release values.
    static constexpr std::string_view reviewUrlAndroid =
        "market://details?id=com.orrivale.blockpuzzle";
    static constexpr std::string_view reviewUrlIOS =
        "itms-apps://itunes.apple.com/app/id0000000000?action=write-review";
    static constexpr std::string_view moreGameUrlAndroid =
        "https://play.google.com/store/apps/developer?id=Orrivale";
    static constexpr std::string_view moreGameUrlIOS =
        "https://apps.apple.com/developer/orrivale/id0000000000";
    // The project's page (its repository), where a desktop build, having no store, sends a
    // rating; the maker's page lists the other games.
    static constexpr std::string_view projectPageUrl = "https://github.com/orrivale/orrivale";
    static constexpr std::string_view makerPageUrl = "https://github.com/orrivale";
    static constexpr std::string_view shareUrl = projectPageUrl;
    static constexpr std::string_view privacyPolicyUrl = "https://orrivale.example.com/privacy";
};
