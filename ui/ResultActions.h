#pragma once
// What the result and review popups' side buttons reach outside the game: the store page
// for a rating, the maker's page of other games, the leaderboard and sharing. Links come
// from "Config/links" (the built-in release values when the file or a key is missing), per
// platform where there are two. The leaderboard and share handlers are replaceable so the
// game service and the platform's share sheet can take over; until then the leaderboard
// request is logged and shared text goes to the clipboard.
#include <functional>
#include <string>
#include <string_view>

class ResultActions {
  public:
    enum class LINK : int32_t { REVIEW = 0, MORE_GAME = 1, SHARE = 2, PRIVACY_POLICY = 3 };

    // The configured link for this platform: iOS reads the iOS links, Android the Android
    // ones, desktop builds their own (the project page: they have no store) and else the
    // Android ones.
    static std::string GetLink(LINK link);

    // Answer whether the page could be handed to the system's browser or store.
    static bool OpenStorePage();
    static bool OpenDeveloperPage();
    // The privacy policy shipped with the game, in the interface language (English where the
    // language has no page).
    static bool OpenPrivacyPolicy();
    static std::string PrivacyPolicyUrl();
    // "Privacy/privacy-de.html" for "DE"; the English page for a language without one.
    static std::string PrivacyPageName(std::string_view language);
    static void ShowLeaderboard();
    // Shares text followed by the link (either may be empty).
    static void ShareText(std::string_view text, std::string_view link);

    using UrlOpener = std::function<bool(std::string_view url)>;
    using ShareHandler = std::function<void(std::string_view text, std::string_view link)>;
    // Null restores the defaults (Application::OpenURL; clipboard; log line).
    static void SetUrlOpener(UrlOpener opener);
    static void SetShareHandler(ShareHandler handler);
    static void SetLeaderboardHandler(std::function<void()> handler);
    // Forgets the loaded links and every handler.
    static void ResetForTests();
};
