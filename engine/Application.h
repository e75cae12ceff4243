#pragma once
// The running program: quitting, links, and the pause, focus and quit notices. A phone going
// to the background, a desktop window being minimised or hidden and a hidden browser tab all
// count as pause; the pause
// notice runs before SDL's event hook returns, so a save started there completes before the
// system suspends the process. Window close, SIGINT and SIGTERM request an orderly quit:
// onQuit runs once, then the frame loop ends.
#include <SDL.h>

#include <string>
#include <string_view>

#include "engine/Event.h"

class Application {
  public:
    static Event<bool>& onPause();  // true: paused
    static Event<bool>& onFocus();  // true: focus gained
    static Event<>& onQuit();

    // Requests the end of the loop at the end of this frame (raises onQuit once).
    static void Quit();
    static bool isQuitting() { return s_quitting; }
    static bool isPaused() { return s_paused; }
    static bool isFocused() { return s_focused; }

    // Opens a link in the system's browser; false when the system refused.
    static bool OpenURL(std::string_view url);

    // The folder for saves and logs (set by App from --data-dir or SDL_GetPrefPath).
    static const std::string& persistentDataPath() { return s_dataPath; }
    static void SetPersistentDataPath(std::string p) { s_dataPath = std::move(p); }
    static const char* version() { return ORRIVALE_VERSION; }
    // "Android", "iOS", "Linux", "Windows", "Mac OS X"...
    static const char* platform() { return SDL_GetPlatform(); }

    // The player's choice of language and country from the command line ("" when not given);
    // the native bridge prefers them over the system locale.
    static const std::string& languageOverride() { return s_language; }
    static const std::string& countryOverride() { return s_country; }
    static void SetLocaleOverride(std::string language, std::string country) {
        s_language = std::move(language);
        s_country = std::move(country);
    }

    // Wiring used by App.
    static void InstallHooks();
    static void RemoveHooks();
    static void HandleEvent(const SDL_Event& e);
    // Turns a pending signal into a quit request; called every frame.
    static void PollSignals();
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    static void ResetForTests();

  private:
    static inline bool s_quitting = false;
    static inline bool s_paused = false;
    static inline bool s_focused = true;
    static inline std::string s_dataPath;
    static inline std::string s_language;
    static inline std::string s_country;
};
