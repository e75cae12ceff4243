/*
 * Resolves the game's outside links and hands them, shared text and leaderboard requests to the
 * platform. GetLink looks in the configuration first and then in built-in constants, while the
 * privacy policy takes its own route to a shipped page. The loaded links and the replaceable
 * handlers live in one static state; an empty handler means the default behaviour.
 */
#include "ui/ResultActions.h"

#include <SDL.h>

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/ConstData.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "ui/TranslateManager.h"

namespace {

struct Key {
    const char* android;
    const char* ios;      // same as android for links with one value
    const char* desktop;  // desktop builds, which have no store; the Android value without
    std::string_view fallbackAndroid;
    std::string_view fallbackIOS;
};

// The rows follow the values of LINK, because GetLink uses the enum value as the index: a new link
// needs its row at the matching position.
constexpr std::array<Key, 4> kKeys{{
    {"reviewUrlAndroid", "reviewUrlIOS", "reviewUrlDesktop", ConstData::reviewUrlAndroid,
     ConstData::reviewUrlIOS},
    {"moreGameUrlAndroid", "moreGameUrlIOS", "moreGameUrlDesktop", ConstData::moreGameUrlAndroid,
     ConstData::moreGameUrlIOS},
    {"shareUrl", "shareUrl", "shareUrl", ConstData::shareUrl, ConstData::shareUrl},
    {"privacyPolicyUrl", "privacyPolicyUrl", "privacyPolicyUrl", ConstData::privacyPolicyUrl,
     ConstData::privacyPolicyUrl},
}};

struct State {
    std::optional<nlohmann::json> links;
    ResultActions::UrlOpener opener;
    ResultActions::ShareHandler share;
    std::function<void()> leaderboard;
};

State& S() {
    static State s;
    return s;
}

const nlohmann::json& Links() {
    State& s = S();
    if (!s.links) {
        // Stored before loading, so a missing or malformed file leaves an empty object and is not
        // read again on every call.
        s.links = nlohmann::json::object();
        if (auto text = Resources::LoadText("Config/links")) {
            // With exceptions turned off, a syntax error yields a discarded value, which is not an
            // object and so ends in the log line below.
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_object())
                s.links = std::move(parsed);
            else
                Debug::LogError("Config/links is not a JSON object; using built-in links");
        }
    }
    return *s.links;
}

bool IsIOS() {
    return std::string_view(Application::platform()) == "iOS";
}

bool IsPhone() {
    std::string_view p = Application::platform();
    return p == "iOS" || p == "Android";
}

bool Open(const std::string& url) {
    // Stops here so that neither the default nor a replacement opener is called with an empty
    // address.
    if (url.empty()) {
        Debug::LogError("Open URL Fail : no link configured");
        return false;
    }
    bool ok = S().opener ? S().opener(url) : Application::OpenURL(url);
    if (!ok) Debug::LogErrorFormat("Open URL Fail : {0}", url);
    return ok;
}

}  // namespace

std::string ResultActions::GetLink(LINK link) {
    if (link == LINK::PRIVACY_POLICY) return PrivacyPolicyUrl();
    auto i = static_cast<size_t>(link);
    // A value outside the table gives an empty link, which Open then reports as not configured.
    if (i >= kKeys.size()) return {};
    const Key& k = kKeys[i];
    const bool ios = IsIOS();
    const nlohmann::json& links = Links();
    // Gives null for a key that is missing, not a string or empty, so an empty entry in the file
    // falls through to the next choice. The pointer refers into the cached links and is copied
    // before GetLink returns.
    auto value = [&](const char* key) -> const std::string* {
        auto it = links.find(key);
        if (it != links.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return &it->get_ref<const std::string&>();
        return nullptr;
    };
    // On a desktop, REVIEW tries reviewUrlDesktop, then reviewUrlAndroid, then the built-in
    // Android value. iOS goes from its own key straight to its own built-in value.
    if (!IsPhone())
        if (const std::string* v = value(k.desktop)) return *v;
    if (const std::string* v = value(ios ? k.ios : k.android)) return *v;
    return std::string(ios ? k.fallbackIOS : k.fallbackAndroid);
}

bool ResultActions::OpenStorePage() {
    return Open(GetLink(LINK::REVIEW));
}

bool ResultActions::OpenDeveloperPage() {
    return Open(GetLink(LINK::MORE_GAME));
}

std::string ResultActions::PrivacyPageName(std::string_view language) {
    // The pages that ship: English, Korean and the game's languages of the consent region.
    static constexpr std::array<std::string_view, 7> kPages{"EN", "KO", "DE", "ES",
                                                            "FR", "IT", "PT"};
    // Stays "en" unless the language matches a listed page exactly; the match is case-sensitive,
    // so "DE" gives "de" but "de" gives the English page.
    std::string code = "en";
    for (std::string_view p : kPages)
        if (p == language) {
            code.clear();
            // Moves a capital to the same place in the small letters: 'D' is 3 past 'A', and 3
            // past 'a' is 'd'. This holds because the codes above are plain capitals.
            for (char c : p) code += static_cast<char>(c - 'A' + 'a');
        }
    return "Privacy/privacy-" + code + ".html";
}

// The policy ships with the game, so it opens without a network and always says what this
// version does: a file beside the content on the desktop, a page beside the browser build.
std::string ResultActions::PrivacyPolicyUrl() {
    const std::string page =
        PrivacyPageName(TranslateManager::LanguageName(TranslateManager::Instance().current()));
#ifdef __EMSCRIPTEN__
    // A relative address, which the browser resolves against the page the game runs on.
    return page;
#else
    // The error code keeps absolute() from throwing; if it fails, the path is used as Resources
    // gave it.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(Resources::PathOf(page), ec);
    return "file://" + (ec ? Resources::PathOf(page) : path.string());
#endif
}

bool ResultActions::OpenPrivacyPolicy() {
    return Open(PrivacyPolicyUrl());
}

void ResultActions::ShowLeaderboard() {
    if (S().leaderboard) {
        S().leaderboard();
        return;
    }
    Debug::Log("Leaderboard: no game service in this build");
}

void ResultActions::ShareText(std::string_view text, std::string_view link) {
    if (S().share) {
        S().share(text, link);
        return;
    }
    // Joined into an owned string because SDL needs a terminated one, which a string_view does not
    // promise. The space goes in only between two non-empty parts: "Hi" and "x" give "Hi x", "Hi"
    // alone stays "Hi".
    std::string all(text);
    if (!all.empty() && !link.empty()) all += ' ';
    all += link;
    // SDL reports success as 0.
    if (SDL_SetClipboardText(all.c_str()) != 0)
        Debug::LogErrorFormat("Share Fail : {0}", SDL_GetError());
    else
        Debug::Log("Share: copied to the clipboard");
}

void ResultActions::SetUrlOpener(UrlOpener opener) {
    S().opener = std::move(opener);
}

void ResultActions::SetShareHandler(ShareHandler handler) {
    S().share = std::move(handler);
}

void ResultActions::SetLeaderboardHandler(std::function<void()> handler) {
    S().leaderboard = std::move(handler);
}

void ResultActions::ResetForTests() {
    S() = State{};
}
