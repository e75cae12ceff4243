#pragma once
// The game's 24 sound effects and its music, obeying the player's music and effects
// switches. One instance for the whole run; effects are loaded once, at its first access.
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/SfxType.h"
#include "services/BGM.h"
#include "util/MonoSingleton.h"

class SoundManager : public MonoSingleton<SoundManager> {
  public:
    static constexpr std::string_view kClassName = "SoundManager";

    using SFX_TYPE = SfxType;
    static constexpr int32_t kSFXCount = 24;

    struct SFXInfo {
        std::string_view file;  // base name, case-sensitive
        float volume;
    };
    static const SFXInfo& GetSFXInfo(SFX_TYPE type);

    // The live instance, else one found in the scene, else the "SoundManager" layout (the
    // built-in one when none is registered), kept across scene changes; effects are loaded.
    static SoundManager* Instance();

    SoundManager();

    void Init();
    void PlaySFX(SFX_TYPE type);
    float GetSoundVolume(SFX_TYPE type) const;
    void PlayBGM();
    void SetBGM(bool isOn);
    void SetSFX(bool isOn);
    void SetForceMute(bool isMute);

    MusicSource* m_bgmAudioSources = nullptr;
    BGM* m_bgm = nullptr;
    bool isInit = false;
    bool isBGMOn = false;
    bool isSFXOn = false;
    std::unordered_map<SFX_TYPE, int32_t> m_dicSFXAudioIndex;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void LoadAudioClip();

    MusicSource m_musicSource;
};
