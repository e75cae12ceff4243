#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;

// Writes a mono 16-bit PCM WAV of the given length.
void WriteWav(const fs::path& path, float seconds, int rate = 22050) {
    // The fraction is cut off: 0.25 s at 22050 gives 5512 frames, or 11024 bytes at two bytes
    // each. Length checks therefore allow a small tolerance.
    uint32_t frames = (uint32_t)(seconds * rate);
    uint32_t dataBytes = frames * 2;
    std::ofstream f(path, std::ios::binary);
    // These write the host's byte order, while WAV fields are little-endian, so the helper relies
    // on a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32((uint32_t)rate);
    u32((uint32_t)rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    std::vector<int16_t> samples(frames, 0);
    // A sawtooth from -5000 to 4800 that repeats every 50 samples, 441 times a second at the
    // default rate.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (int16_t)((i % 50) * 200 - 5000);
    f.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// A content root of its own with two sounds; restores the game's root afterwards.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_oldRoot = Resources::root();
        // The process id keeps test processes that run side by side out of each other's folder.
        m_root = fs::temp_directory_path() / ("orrivale-audio-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "Sounds");
        WriteWav(m_root / "Sounds" / "blip.wav", 0.25f);
        WriteWav(m_root / "Sounds" / "tune.wav", 1.5f);
        Resources::SetRoot(m_root.string());
    }
    void TearDown() override {
        // Audio stops before the root changes and the files go, so nothing is still playing from
        // them.
        Audio::Shutdown();
        Resources::SetRoot(m_oldRoot);
        std::error_code ec;
        // The error_code overload reports a failed delete instead of throwing out of the teardown.
        fs::remove_all(m_root, ec);
    }
    std::string m_oldRoot;
    fs::path m_root;
};

// Sets an environment variable for one scope.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied because setenv may invalidate the pointer from getenv. The name
        // is kept as a bare pointer and must outlive the object.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one set to an empty value, so the destructor knows
    // whether to restore or remove it.
    bool m_had = false;
};

}  // namespace

TEST_F(AudioTest, FallsBackToDummyDriverWhenTheDeviceFailsToOpen) {
    // An unusable driver stands in for ALSA on a machine without a sound card.
    ScopedEnv env("SDL_AUDIODRIVER", "no_such_driver");
    // A hint set earlier at override priority, as the Ogg test does, would beat the environment
    // variable. The reset must follow the change above to pick up the new value.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    Debug::Capture cap;
    ASSERT_TRUE(Audio::Init(false));
    EXPECT_EQ(Audio::mode(), Audio::Mode::Dummy);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_EQ(cap.Count("playing silently"), 1u);
    EXPECT_TRUE(cap.errors().empty());

    // The fallback is a working mixer: clips decode and music runs.
    const AudioClip* blip = Audio::LoadClip("blip");
    EXPECT_NEAR(blip->length(), 0.25f, 0.01f);
    Audio::PlayOneShot(blip);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioTest, MissingClipIsLoggedOnceAndPlaysSilence) {
    ASSERT_TRUE(Audio::Init(false));
    Debug::Capture cap;
    int heard = 0;
    auto tok = Audio::onPlayOneShot.Add([&](const AudioClip&, float) { ++heard; });
    const AudioClip* a = Audio::LoadClip("nothing_here");
    const AudioClip* b = Audio::LoadClip("nothing_here");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->missing());
    Audio::PlayOneShot(a, 0.5f);
    Audio::PlayOneShot(b);
    Audio::PlayMusic(Audio::LoadMusic("nothing_here"));
    // Two clip loads and one music load of the same name share a single message.
    EXPECT_EQ(cap.Count("No Resources = Sounds/nothing_here"), 1u);
    EXPECT_EQ(cap.errors().size(), 1u);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Listeners hear of a play even when the clip is missing and no channel starts.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(Audio::MusicLength(), 0.0f);
    Audio::onPlayOneShot.Remove(tok);
}

TEST_F(AudioTest, OneShotsBeyondTheChannelCountTakeTheOldestChannel) {
    ASSERT_TRUE(Audio::Init(false));
    const AudioClip* blip = Audio::LoadClip("blip");
    // Passing -1 only asks for the channel count and changes nothing.
    int channels = Mix_AllocateChannels(-1);
    // Eight more plays than channels forces reuse. A volume of 0.7 on the mixer's scale of 128 is
    // 89.6, which rounds to 90.
    for (int i = 0; i < channels + 8; ++i) Audio::PlayOneShot(blip, 0.7f);
    EXPECT_EQ(Mix_Playing(-1), channels);
    // Each play sets its own channel's volume.
    for (int ch = 0; ch < channels; ++ch) EXPECT_EQ(Mix_Volume(ch, -1), 90) << ch;
    Audio::StopAllOneShots();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, MuteSilencesMusicWithoutStoppingIt) {
    ASSERT_TRUE(Audio::Init(false));
    const AudioClip* tune = Audio::LoadMusic("tune");
    Audio::SetMusicVolume(0.5f);
    Audio::PlayMusic(tune);
    EXPECT_NEAR(Audio::MusicLength(), 1.5f, 0.01f);
    EXPECT_TRUE(Audio::IsMusicPlaying());

    Audio::SetMusicMute(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Audio::SetMusicMute(false);
    // Unmuting brings back the volume set before: 0.5 of 128 is 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);

    Audio::PauseMusic();
    // Paused music counts as not playing here, although the mixer still holds it and can resume
    // it.
    EXPECT_FALSE(Audio::IsMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    Audio::ResumeMusic();
    EXPECT_TRUE(Audio::IsMusicPlaying());
    Audio::StopMusic();
    EXPECT_FALSE(Audio::IsMusicPlaying());
}

// In the background everything holds: the music and the playing sounds pause, sounds asked
// for meanwhile stay silent, and music the game paused itself stays paused after it.
TEST_F(AudioTest, BackgroundHoldsMusicAndSoundsAndResumesThem) {
    ASSERT_TRUE(Audio::Init(false));
    const AudioClip* tune = Audio::LoadMusic("tune");
    const AudioClip* blip = Audio::LoadClip("blip");
    Audio::PlayMusic(tune);
    Audio::PlayOneShot(blip);
    ASSERT_EQ(Mix_Playing(-1), 1);

    Audio::SetBackground(true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_Paused(-1), 1);
    Audio::PlayOneShot(blip);
    EXPECT_EQ(Mix_Playing(-1), 1) << "no new sound in the background";
    Audio::PlayMusic(tune);  // a timed replay comes due
    EXPECT_EQ(Mix_PausedMusic(), 1);

    Audio::SetBackground(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(Audio::IsMusicPlaying());

    Audio::PauseMusic();
    Audio::SetBackground(true);
    Audio::SetBackground(false);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    Audio::ResumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(AudioTest, UnloadedClipStaysValidAndReloads) {
    ASSERT_TRUE(Audio::Init(false));
    const AudioClip* blip = Audio::LoadClip("blip");
    Audio::PlayOneShot(blip);
    Audio::UnloadClip("blip");
    EXPECT_EQ(Mix_Playing(-1), 0);  // the freed samples are no longer mixed
    Audio::PlayOneShot(blip);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Reloading fills the same clip object, so pointers taken before the unload become audible
    // again.
    EXPECT_EQ(Audio::LoadClip("blip"), blip);
    Audio::PlayOneShot(blip);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

// The browser fetches the sounds after the first frame. A clip asked for before its file is
// there is asked of the requester once, plays silence without an error, and is loaded as
// what the game asked (effect or music) when the file lands; a failed fetch is asked again by
// the next load.
TEST_F(AudioTest, SoundsFetchedLaterPlaySilenceUntilTheyArrive) {
    ASSERT_TRUE(Audio::Init(false));
    std::vector<std::string> asked;
    Audio::SetFileRequester([&](std::string_view rel) {
        asked.emplace_back(rel);
        return rel.ends_with(".wav");
    });
    Debug::Capture cap;
    const AudioClip* late = Audio::LoadClip("late");
    const AudioClip* song = Audio::LoadMusic("song");
    EXPECT_TRUE(late->missing());
    Audio::PlayOneShot(late);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Audio::LoadClip("late"), late);
    EXPECT_EQ(asked, (std::vector<std::string>{"Sounds/late.wav", "Sounds/song.wav"}));
    EXPECT_TRUE(cap.errors().empty()) << cap.errors().front();

    Audio::FileArrived("Sounds/song.wav", false);
    EXPECT_EQ(cap.Count("Sound not fetched = Sounds/song.wav"), 1u);
    Audio::LoadMusic("song");
    EXPECT_EQ(asked.size(), 3u);

    WriteWav(m_root / "Sounds" / "late.wav", 0.5f);
    WriteWav(m_root / "Sounds" / "song.wav", 2.0f);
    Audio::FileArrived("Sounds/late.wav", true);
    Audio::FileArrived("Sounds/song.wav", true);
    EXPECT_FALSE(late->missing());
    EXPECT_NEAR(late->length(), 0.5f, 0.01f);
    Audio::PlayOneShot(late);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_NEAR(song->length(), 2.0f, 0.01f);
    Audio::PlayMusic(song);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // A file nobody asked for yet is found when the game first loads it.
    Audio::FileArrived("Sounds/blip.wav", true);
    EXPECT_NEAR(Audio::LoadClip("blip")->length(), 0.25f, 0.01f);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_TRUE(cap.errors().empty()) << cap.errors().front();
    Audio::SetFileRequester(nullptr);
}

// Music started while its file is on its way plays from its start when the file lands, as
// the game left it meanwhile: stopped or replaced music stays as it is, paused music waits.
TEST_F(AudioTest, MusicStartedBeforeItsFileLandsPlaysWhenItArrives) {
    struct Case {
        const char* name;
        std::function<void(const AudioClip* song)> meanwhile;
        bool playing;
        bool paused;
    };
    const Case cases[] = {
        {"still wanted", [](const AudioClip*) {}, true, false},
        {"stopped", [](const AudioClip*) { Audio::StopMusic(); }, false, false},
        {"paused", [](const AudioClip*) { Audio::PauseMusic(); }, true, true},
        {"another track", [](const AudioClip*) { Audio::PlayMusic(Audio::LoadMusic("tune")); },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Audio::Init(false));
        Audio::SetFileRequester([](std::string_view) { return true; });
        std::vector<std::pair<std::string, bool>> arrived;
        auto tok = Audio::onClipArrived.Add(
            [&](const AudioClip& clip, bool ok) { arrived.emplace_back(clip.name(), ok); });
        const AudioClip* song = Audio::LoadMusic("song");
        ASSERT_TRUE(song->awaited());
        Audio::PlayMusic(song);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        c.meanwhile(song);

        WriteWav(m_root / "Sounds" / "song.wav", 2.0f);
        Audio::FileArrived("Sounds/song.wav", true);
        EXPECT_FALSE(song->awaited());
        EXPECT_EQ(arrived, (std::vector<std::pair<std::string, bool>>{{"song", true}}));
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.playing);
        EXPECT_EQ(Mix_PausedMusic() != 0, c.paused);
        EXPECT_EQ(Audio::musicClip()->name(),
                  std::string(c.name) == "another track" ? "tune" : "song");
        if (c.paused) {
            Audio::ResumeMusic();
            EXPECT_EQ(Mix_PausedMusic(), 0);
        }
        Audio::onClipArrived.Remove(tok);
        Audio::SetFileRequester(nullptr);
        Audio::Shutdown();
        fs::remove(m_root / "Sounds" / "song.wav");
    }
}

TEST_F(AudioTest, HeadlessOpensNoDeviceButKnowsClipLengths) {
    ASSERT_TRUE(Audio::Init(true));
    EXPECT_EQ(Audio::mode(), Audio::Mode::Headless);
    // Headless mode never starts SDL's audio subsystem, so the lengths and playing state below
    // come without a device.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const AudioClip* tune = Audio::LoadMusic("tune");
    EXPECT_NEAR(tune->length(), 1.5f, 0.01f);
    Audio::PlayMusic(tune);
    EXPECT_TRUE(Audio::IsMusicPlaying());
    EXPECT_NEAR(Audio::MusicLength(), 1.5f, 0.01f);
    float heardVolume = -1;
    auto tok = Audio::onPlayOneShot.Add([&](const AudioClip&, float v) { heardVolume = v; });
    Audio::PlayOneShot(Audio::LoadClip("blip"), 0.5f);
    EXPECT_EQ(heardVolume, 0.5f);
    Audio::onPlayOneShot.Remove(tok);
}

// The shipped music and longer effects are Ogg Vorbis: headless runs read their lengths from
// the file's headers (the music's repeat waits for it), and they agree with the decoder's.
TEST(AudioOggTest, HeadlessLengthsOfOggFilesMatchTheDecoder) {
    std::vector<std::pair<std::string, float>> headless;
    ASSERT_TRUE(Audio::Init(true));
    for (const char* name : {"bgm", "perfect", "Combo1"}) {
        // name is a C string, so one side is made a std::string to compare text rather than
        // addresses.
        const AudioClip* c =
            name == std::string("bgm") ? Audio::LoadMusic(name) : Audio::LoadClip(name);
        ASSERT_FALSE(c->missing()) << name;
        EXPECT_TRUE(c->path().ends_with(".ogg")) << c->path();
        EXPECT_GT(c->length(), 0.5f) << name;
        // Lengths are copied out as plain numbers, so the later comparison does not need these
        // clips to outlive Shutdown.
        headless.emplace_back(name, c->length());
    }
    Audio::Shutdown();
    // Override priority beats the environment, so the decoding pass opens the dummy driver and
    // needs no sound card.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(Audio::Init(false));
    for (const auto& [name, length] : headless) {
        const AudioClip* c = name == "bgm" ? Audio::LoadMusic(name) : Audio::LoadClip(name);
        EXPECT_NEAR(c->length(), length, 0.01f) << name;
    }
    Audio::Shutdown();
}
