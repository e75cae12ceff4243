/*
 * Plays one-shot effects and one music track through SDL_mixer, and still tracks clips and
 * playback state when no mixer is open. Clips are cached by base name; Resolve finds their file or
 * asks the requester for it, and FileArrived then finishes the load and starts music that was
 * waiting. The wanted music state is kept in statics apart from the mixer, and StartMusic,
 * ApplyMusicVolume and SetBackground bring the mixer in line with it. Shutdown halts playback,
 * then releases clip data, then closes the mixer, in that order.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Debug.h"
#include "engine/Resources.h"

Event<const AudioClip&, float> Audio::onPlayOneShot;
Event<const AudioClip&, bool> Audio::onClipArrived;

namespace {
// How many effects can sound at once; one more takes the channel of the oldest. UnloadClip scans
// the same number, so it must match what Init allocates.
constexpr int kChannels = 32;

// Keyed by base name; values never move, so clip pointers stay valid for the whole run.
std::unordered_map<std::string, std::unique_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::unique_ptr<AudioClip>> c;
    return c;
}

// On failure the audio subsystem is closed again. SDL picks its driver when the subsystem starts,
// so Init's second try with the dummy driver depends on this.
bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Maps 0..1 to the mixer's 0..128, clamped and rounded to nearest: 0.7 gives 89.6 + 0.5 = 90.1, so
// 90.
int ToMixVolume(float v) {
    return (int)(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Seconds of a WAV file from its header and data size; works without an open device.
float WavLength(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) return 0;
    SDL_FreeWAV(buf);
    // Bytes of one sample across all channels: 16-bit stereo is 2 * 2 = 4, so 176400 bytes at
    // 44100 Hz last 1 second.
    int frameBytes = (SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) return 0;
    return (float)len / (float)(frameBytes * wav.freq);
}
// Seconds of an Ogg Vorbis file without decoding it: the sample rate from the identification
// header, the frame count from the granule position of the last page. Works without a device.
float OggLength(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return 0;
    const Sint64 size = SDL_RWsize(rw);
    // Short files give short buffers: 300 bytes are read whole as both head and tail. A failed
    // size query (negative) gives empty ones and ends in 0 below.
    std::string head(size_t(std::min<Sint64>(std::max<Sint64>(size, 0), 512)), '\0');
    // A page is at most 64 KiB; the last one starts within that much of the end.
    const Sint64 tailFrom = std::max<Sint64>(0, size - 65536);
    std::string tail(size_t(std::max<Sint64>(0, size - tailFrom)), '\0');
    bool ok = size > 0 && SDL_RWread(rw, head.data(), 1, head.size()) == head.size() &&
              SDL_RWseek(rw, tailFrom, RW_SEEK_SET) == tailFrom &&
              SDL_RWread(rw, tail.data(), 1, tail.size()) == tail.size();
    SDL_RWclose(rw);
    if (!ok) return 0;
    // Reads a little-endian number by starting at its highest byte: 44 AC 00 00 becomes 0xAC44, or
    // 44100. It does not check bounds, so callers must first make sure the bytes are there.
    auto le = [](const std::string& b, size_t at, int bytes) {
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | (uint8_t)b[at + size_t(i)];
        return v;
    };
    // The rate follows the 7-byte marker, a 4-byte version and a 1-byte channel count, hence
    // offset 12 and at least 16 bytes from the marker.
    size_t id = head.find("\x01vorbis");
    if (id == std::string::npos || id + 16 > head.size()) return 0;
    const uint64_t rate = le(head, id + 12, 4);
    size_t page = tail.rfind("OggS");
    if (rate == 0 || page == std::string::npos || page + 14 > tail.size()) return 0;
    // The granule position sits 6 bytes into the page and is 8 long, hence the check for 14. In
    // Vorbis it counts frames: 441000 at 44100 Hz is 10 seconds.
    const uint64_t granule = le(tail, page + 6, 8);
    if (granule == ~uint64_t(0)) return 0;  // no packet ends on that page
    return (float)((double)granule / (double)rate);
}

// Seconds of a sound file from its headers alone (no device needed).
float FileLength(const std::string& path) {
    if (path.ends_with(".wav")) return WavLength(path);
    if (path.ends_with(".ogg")) return OggLength(path);
    return 0;
}
}  // namespace

// Starting again shuts the previous mode down first. Headless opens nothing and succeeds.
// Otherwise the real device is tried, then the dummy driver; false means that both failed, with
// the mode left Off.
bool Audio::Init(bool headless) {
    if (s_mode != Mode::Off) Shutdown();
    if (headless) {
        s_mode = Mode::Headless;
        return true;
    }
    Mix_Init(MIX_INIT_OGG);
    if (OpenMixer()) {
        s_mode = Mode::Device;
    } else {
        // No sound card (SDL picked ALSA and it failed): keep the game running on the dummy
        // driver. The hint must override, or an SDL_AUDIODRIVER variable would win again.
        std::string why = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (OpenMixer()) {
            s_mode = Mode::Dummy;
            Debug::Log(fmt::format("Audio: no sound device ({}), playing silently", why));
        } else {
            Debug::LogError(fmt::format("Audio: no output at all ({})", SDL_GetError()));
            Mix_Quit();
            s_mode = Mode::Off;
            return false;
        }
    }
    Mix_AllocateChannels(kChannels);
    // The volume and mute setters only store their values while no mixer is open, so they are
    // applied here.
    ApplyMusicVolume();
    return true;
}

void Audio::Shutdown() {
    // Asked once up front, so the halting and the closing below act on the same answer. Playback
    // must stop before the clips release data the mixer may still be reading.
    bool mixer = hasMixer();
    if (mixer) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Clip data belongs to the mixer being closed; the clip objects stay, so pointers held
    // by the game remain valid and a later Init loads them afresh.
    for (auto& [name, clip] : Cache()) {
        clip->Release();
        clip->m_path.clear();
        clip->m_length = 0;
        clip->m_loggedMissing = false;
        clip->m_awaited = false;
    }
    if (mixer) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s_musicClip = nullptr;
    s_musicPlaying = s_musicPaused = false;
    s_mode = Mode::Off;
}

// Looks a clip up by base name. With create it adds an empty entry for an unknown name and so
// never answers null; without it, an unknown name gives null.
AudioClip* Audio::Find(std::string_view name, bool create) {
    auto& cache = Cache();
    auto it = cache.find(std::string(name));
    if (it != cache.end()) return it->second.get();
    if (!create) return nullptr;
    auto clip = std::make_unique<AudioClip>(std::string(name));
    // Taken before the move, which empties clip; the object itself stays at the same address.
    AudioClip* raw = clip.get();
    cache.emplace(raw->name(), std::move(clip));
    return raw;
}

// Gives the clip a path, trying .wav before .ogg on disk, then offering the same names to the
// requester until it accepts one. Does nothing once a path is known or a file is awaited, so
// repeated loads do not ask twice. A clip found nowhere is logged once but searched for again on
// the next load.
void Audio::Resolve(AudioClip& clip) {
    if (!clip.m_path.empty() || clip.m_awaited) return;
    constexpr const char* kExts[] = {".wav", ".ogg"};
    for (const char* ext : kExts) {
        std::string p = Resources::PathOf("Sounds/" + clip.m_name + ext);
        // Through SDL_RWops, so packaged phone assets are found too.
        if (SDL_RWops* rw = SDL_RWFromFile(p.c_str(), "rb")) {
            SDL_RWclose(rw);
            clip.m_path = p;
            return;
        }
    }
    if (s_requester)
        for (const char* ext : kExts)
            if (s_requester("Sounds/" + clip.m_name + ext)) {
                clip.m_awaited = true;
                return;
            }
    if (!clip.m_loggedMissing) {
        clip.m_loggedMissing = true;
        Debug::LogError(fmt::format("No Resources = Sounds/{}", clip.m_name));
    }
}

void Audio::SetFileRequester(FileRequester requester) {
    s_requester = std::move(requester);
}

// Takes a path such as "Sounds/hit.ogg", cuts it to "hit" and finishes the loads that were waiting
// for it. Files outside the sounds folder are ignored.
void Audio::FileArrived(std::string_view rel, bool ok) {
    constexpr std::string_view kDir = "Sounds/";
    if (rel.substr(0, kDir.size()) != kDir) return;
    std::string_view name = rel.substr(kDir.size());
    name = name.substr(0, name.rfind('.'));
    AudioClip* clip = Find(name, false);
    if (!clip || !clip->m_awaited) return;  // not asked for yet: found when it is
    // Cleared before loading, because Resolve returns early while it is set and would not look for
    // the new file. After a failed fetch it also lets a later load ask again.
    clip->m_awaited = false;
    if (!ok) {
        Debug::LogWarning(fmt::format("Sound not fetched = {}; it plays silence", rel));
        onClipArrived.Invoke(*clip, false);
        return;
    }
    if (clip->m_asEffect) LoadClip(name);
    if (clip->m_asMusic) {
        LoadMusic(name);
        // PlayMusic was called before the file was there: the wish was kept, and playback begins
        // now.
        if (s_musicClip == clip && s_musicPlaying) StartMusic();
    }
    onClipArrived.Invoke(*clip, true);
}

// Always answers a clip, even when its file is missing, still on its way or cannot be decoded. The
// effect mark tells FileArrived to repeat this load once the file lands.
const AudioClip* Audio::LoadClip(std::string_view name) {
    AudioClip* clip = Find(name, true);
    clip->m_asEffect = true;
    Resolve(*clip);
    if (clip->missing()) return clip;
    if (hasMixer()) {
        if (!clip->m_chunk) {
            clip->m_chunk = Mix_LoadWAV(clip->m_path.c_str());
            if (!clip->m_chunk) {
                Debug::LogError(
                    fmt::format("Audio: cannot decode {} ({})", clip->m_path, Mix_GetError()));
            } else {
                int freq = 0, channels = 0;
                Uint16 format = 0;
                // SDL_mixer converts chunks to the device's format on loading, so the length is
                // worked out from the opened format rather than the file's.
                Mix_QuerySpec(&freq, &format, &channels);
                int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
                if (frameBytes > 0 && freq > 0)
                    clip->m_length = (float)clip->m_chunk->alen / (float)(frameBytes * freq);
            }
        }
    } else if (clip->m_length == 0) {
        clip->m_length = FileLength(clip->m_path);
    }
    return clip;
}

// The music counterpart of LoadClip: the clip keeps a separate music handle, so one name can be
// loaded both ways.
const AudioClip* Audio::LoadMusic(std::string_view name) {
    AudioClip* clip = Find(name, true);
    clip->m_asMusic = true;
    Resolve(*clip);
    if (clip->missing()) return clip;
    if (hasMixer()) {
        if (!clip->m_music) {
            clip->m_music = Mix_LoadMUS(clip->m_path.c_str());
            if (!clip->m_music) {
                Debug::LogError(
                    fmt::format("Audio: cannot decode {} ({})", clip->m_path, Mix_GetError()));
            } else {
                double d = Mix_MusicDuration(clip->m_music);
                // The mixer answers a negative duration when it cannot tell; the length is then
                // left as it was.
                if (d > 0) clip->m_length = (float)d;
            }
        }
    } else if (clip->m_length == 0) {
        clip->m_length = FileLength(clip->m_path);
    }
    return clip;
}

void Audio::UnloadClip(std::string_view name) {
    AudioClip* clip = Find(name, false);
    if (!clip) return;
    if (hasMixer()) {
        if (s_musicClip == clip) StopMusic();
        // A chunk still being mixed must not be freed under the mixer.
        if (clip->m_chunk)
            for (int ch = 0; ch < kChannels; ++ch)
                if (Mix_GetChunk(ch) == clip->m_chunk) Mix_HaltChannel(ch);
    }
    clip->Release();
    // A file that arrives after this no longer loads the clip; the cached object stays, so held
    // pointers remain valid.
    clip->m_asEffect = clip->m_asMusic = false;
}

void Audio::PlayOneShot(const AudioClip* clip, float volume) {
    if (!clip) return;
    // Raised before the checks below, so listeners hear of every request with a clip, even when
    // nothing will sound.
    onPlayOneShot.Invoke(*clip, volume);
    if (s_background || !hasMixer() || !clip->m_chunk) return;
    int ch = Mix_GroupAvailable(-1);
    // All channels are busy, so the one that has played longest gives way. Effects asked for in
    // the background are dropped, not queued.
    if (ch < 0) {
        ch = Mix_GroupOldest(-1);
        if (ch < 0) return;
        Mix_HaltChannel(ch);
    }
    // Volume first, so the first samples already play at it.
    Mix_Volume(ch, ToMixVolume(volume));
    Mix_PlayChannel(ch, clip->m_chunk, 0);
}

void Audio::StopAllOneShots() {
    if (hasMixer()) Mix_HaltChannel(-1);
}

void Audio::PlayMusic(const AudioClip* clip, bool loop) {
    if (!clip) return;
    s_musicClip = clip;
    s_musicLoop = loop;
    // The wish is recorded before starting. If the music data is not loaded yet, StartMusic
    // returns and leaves it standing for FileArrived.
    s_musicPlaying = true;
    s_musicPaused = false;
    StartMusic();
}

void Audio::StartMusic() {
    if (!hasMixer() || !s_musicClip || !s_musicClip->m_music) return;
    ApplyMusicVolume();
    // -1 repeats without end, 0 plays the track once.
    if (Mix_PlayMusic(s_musicClip->m_music, s_musicLoop ? -1 : 0) != 0) {
        s_musicPlaying = false;
        return;
    }
    // Started in the background (a timed replay), or paused before its file landed: it
    // waits at its start.
    if (s_background || s_musicPaused) Mix_PauseMusic();
}

void Audio::StopMusic() {
    s_musicPlaying = false;
    s_musicPaused = false;
    if (hasMixer()) Mix_HaltMusic();
}

void Audio::PauseMusic() {
    if (!s_musicPlaying) return;
    s_musicPaused = true;
    if (hasMixer()) Mix_PauseMusic();
}

void Audio::ResumeMusic() {
    if (!s_musicPaused) return;
    s_musicPaused = false;
    // In the background only the mark is cleared; SetBackground resumes the music on return.
    if (hasMixer() && !s_background) Mix_ResumeMusic();
}

// Holds effects and music while the game is in the background. This pause is kept apart from
// PauseMusic, so music the player paused stays paused on return. The state is recorded even
// without a mixer.
void Audio::SetBackground(bool background) {
    if (background == s_background) return;
    s_background = background;
    if (!hasMixer()) return;
    if (background) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        if (!s_musicPaused) Mix_ResumeMusic();
    }
}

void Audio::SetMusicMute(bool mute) {
    s_musicMute = mute;
    ApplyMusicVolume();
}

void Audio::SetMusicVolume(float volume) {
    s_musicVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMusicVolume();
}

void Audio::ApplyMusicVolume() {
    // Muting leaves the stored volume alone, so unmuting brings it back.
    if (hasMixer()) Mix_VolumeMusic(s_musicMute ? 0 : ToMixVolume(s_musicVolume));
}

bool Audio::IsMusicPlaying() {
    if (!s_musicPlaying || s_musicPaused) return false;
    // The mixer knows when an unlooped track has run out, which s_musicPlaying does not show.
    // Without loaded music the recorded wish is the answer.
    if (hasMixer() && s_musicClip && s_musicClip->m_music) return Mix_PlayingMusic() != 0;
    return true;
}

double Audio::MusicPosition() {
    if (!hasMixer() || !s_musicClip || !s_musicClip->m_music || !s_musicPlaying) return 0;
    double p = Mix_GetMusicPosition(s_musicClip->m_music);
    // The mixer answers a negative position when the format cannot report one; that becomes 0.
    return p > 0 ? p : 0;
}

float Audio::MusicLength() {
    return s_musicClip ? s_musicClip->length() : 0;
}
