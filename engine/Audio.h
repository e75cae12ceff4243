#pragma once
// The sound output on SDL2_mixer: effects played once on free mixer channels, and one music
// source (play, stop, pause, mute, volume). Without a sound card it falls back to SDL's
// dummy driver and plays on silently; headless runs open no device at all.
#include <functional>
#include <string_view>

#include "engine/AudioClip.h"
#include "engine/Event.h"

class Audio {
  public:
    enum class Mode : int32_t { Off = 0, Device = 1, Dummy = 2, Headless = 3 };

    // Opens the output. Answers false only when not even the dummy driver opens (the game
    // then stays silent, as in headless mode).
    static bool Init(bool headless);
    static void Shutdown();
    static Mode mode() { return s_mode; }
    static bool hasMixer() { return s_mode == Mode::Device || s_mode == Mode::Dummy; }

    // Clips by base name, cached; never null. A missing file is logged once.
    static const AudioClip* LoadClip(std::string_view name);
    // The same clip prepared for streaming as music.
    static const AudioClip* LoadMusic(std::string_view name);
    // Frees the clip's data; the pointer stays valid and plays silence until loaded again.
    static void UnloadClip(std::string_view name);

    // Builds that fetch sound files while the game runs (the browser) install a requester:
    // asked with a missing file's path under the content folder ("Sounds/button.ogg"), it
    // answers true when the file is on its way. Its clip then plays silence, without an
    // error, until FileArrived, which loads what the game asked of the clip (effect or music).
    using FileRequester = std::function<bool(std::string_view rel)>;
    static void SetFileRequester(FileRequester requester);
    // A fetched file is in place (ok), or could not be fetched (the next load asks again).
    // Music started while its file was on its way plays from its start when it lands, unless
    // it was stopped or another clip took its place meanwhile (paused music stays paused).
    static void FileArrived(std::string_view rel, bool ok);
    // After FileArrived has loaded an awaited clip (ok), or given up on it for now (!ok).
    static Event<const AudioClip&, bool> onClipArrived;

    // Plays the clip once on a free channel (the oldest one is taken when all are busy).
    static void PlayOneShot(const AudioClip* clip, float volume = 1.0f);
    static void StopAllOneShots();

    // The music source.
    static void PlayMusic(const AudioClip* clip, bool loop = false);  // from the start
    static void StopMusic();
    static void PauseMusic();
    static void ResumeMusic();
    // Muted music keeps playing silently, so it keeps its position.
    static void SetMusicMute(bool mute);
    static bool musicMute() { return s_musicMute; }
    static void SetMusicVolume(float volume);
    static float musicVolume() { return s_musicVolume; }
    static bool IsMusicPlaying();
    static bool IsMusicPaused() { return s_musicPaused; }
    static double MusicPosition();
    static const AudioClip* musicClip() { return s_musicClip; }
    // The current music clip's length in seconds (0 without music).
    static float MusicLength();

    // While the game is in the background the playing sounds and the music hold where they
    // are, and sounds asked for meanwhile are not played; leaving it resumes them (music that
    // the game paused itself stays paused).
    static void SetBackground(bool background);
    static bool inBackground() { return s_background; }

    // Every one-shot request, also in silent modes (tests and debug overlays listen here).
    static Event<const AudioClip&, float> onPlayOneShot;

  private:
    static AudioClip* Find(std::string_view name, bool create);
    static void Resolve(AudioClip& clip);
    static void ApplyMusicVolume();
    static void StartMusic();

    static inline FileRequester s_requester;
    static inline Mode s_mode = Mode::Off;
    static inline const AudioClip* s_musicClip = nullptr;
    static inline bool s_musicPlaying = false;
    static inline bool s_musicPaused = false;
    static inline bool s_musicLoop = false;
    static inline bool s_musicMute = false;
    static inline bool s_background = false;
    static inline float s_musicVolume = 1.0f;
};
