#pragma once
// A sound known by its base name ("button" -> Sounds/button.wav or .ogg). Effects hold the
// decoded samples, music holds a streaming handle; a clip whose file is missing stays empty
// and plays silence. Clips are owned by Audio's cache and never move.
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class AudioClip {
  public:
    explicit AudioClip(std::string name) : m_name(std::move(name)) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return m_name; }
    // Full path of the file found, empty when none was.
    const std::string& path() const { return m_path; }
    bool missing() const { return m_path.empty(); }
    // Seconds; 0 when unknown (missing or unreadable file).
    float length() const { return m_length; }
    // The file is on its way (fetched while the game runs); the clip plays silence until then.
    bool awaited() const { return m_awaited; }

  private:
    friend class Audio;
    void Release();

    std::string m_name;
    std::string m_path;
    Mix_Chunk* m_chunk = nullptr;
    Mix_Music* m_music = nullptr;
    float m_length = 0;
    bool m_loggedMissing = false;
    // The file is being fetched; what the game loaded it as, to load it so when it lands.
    bool m_awaited = false;
    bool m_asEffect = false;
    bool m_asMusic = false;
};
