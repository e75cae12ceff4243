/*
 * Answers the player's language and country codes from an override, or else from the system's
 * locale. The two getters look things up separately, so an overridden language can be paired with
 * the system's country.
 */
#include "platform/desktop/DesktopNative.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/Application.h"

void DesktopNative::ParsePosixLocale(const std::string& name, std::string& language,
                                     std::string& country) {
    language.clear();
    country.clear();
    // The encoding and modifier go first, so "C.UTF-8" becomes "C" and leaves both parts empty. A
    // plain "fr" has no separator and gives a language with an empty country.
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return;
    size_t sep = base.find_first_of("_-");
    language = base.substr(0, sep);
    if (sep != std::string::npos) country = base.substr(sep + 1);
}

void DesktopNative::SystemLocale(std::string& language, std::string& country) {
    language.clear();
    country.clear();
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The strings are copied out before the list that owns them is freed.
        if (locales[0].language) language = locales[0].language;
        if (locales[0].country) country = locales[0].country;
        SDL_free(locales);
    }
    if (!language.empty()) return;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable set to an empty string counts as unset. One that yields no language passes
        // the search on: LC_ALL=C with LANG=pt_BR gives "pt" and "BR".
        if (!v || !*v) continue;
        ParsePosixLocale(v, language, country);
        if (!language.empty()) return;
    }
}

std::string DesktopNative::GetLanguageCode() const {
    if (!Application::languageOverride().empty()) return Application::languageOverride();
    std::string language, country;
    SystemLocale(language, country);
    return language;
}

std::string DesktopNative::GetCountryCode() const {
    if (!Application::countryOverride().empty()) return Application::countryOverride();
    std::string language, country;
    SystemLocale(language, country);
    return country;
}
