/*
 * Maps effect types to loaded sound ids and volumes, and sets the music source's mute from the
 * player's switch. Instance() finds or builds the object and runs Init, which loads the effects
 * through AudioCenter once; PlaySFX then looks up the stored id. While enabled, the object listens
 * to the player data's two change events. Effects are stopped before they are played, whereas
 * music is muted at its source.
 */
#include "services/SoundManager.h"

#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "services/AudioCenter.h"

namespace {
using SFX_TYPE = SoundManager::SFX_TYPE;

// Indexed by SFX_TYPE value, so the row order must match the enum: PUT_BLOCK is 4 and picks the
// fifth row, "put_block" at 0.7.
constexpr std::array<SoundManager::SFXInfo, SoundManager::kSFXCount> kSFX{{
    {"result", 1.0f},
    {"new_record", 1.0f},
    {"button", 1.0f},
    {"grip", 1.0f},
    {"put_block", 0.7f},
    {"put_miss", 1.0f},
    {"line_remove", 1.0f},
    {"line_remove_effect", 1.0f},
    {"perfect", 1.0f},
    {"Combo1", 1.0f},
    {"Combo2", 1.0f},
    {"Combo3", 1.0f},
    {"Combo4", 1.0f},
    {"Combo5", 1.0f},
    {"Combo6", 1.0f},
    {"Combo7", 1.0f},
    {"Combo8", 1.0f},
    {"edge", 1.0f},
    {"death", 1.0f},
    {"gameover", 1.0f},
    {"constellation_completion", 1.0f},
    {"get_star", 1.0f},
    {"get_coin", 0.5f},
    {"new_block", 1.0f},
}};
// Played for an id outside the table: nothing heard.
constexpr SoundManager::SFXInfo kNoSFX{"", 0.0f};
}  // namespace

const SoundManager::SFXInfo& SoundManager::GetSFXInfo(SFX_TYPE type) {
    auto i = static_cast<int32_t>(type);
    return i >= 0 && i < kSFXCount ? kSFX[static_cast<size_t>(i)] : kNoSFX;
}

SoundManager* SoundManager::Instance() {
    if (HasInstance()) return MonoSingleton<SoundManager>::Instance();
    if (!SceneManager::FindObjectOfType<SoundManager>() && Resources::HasTemplate(kClassName)) {
        if (auto made = Resources::Instantiate<SoundManager>(kClassName))
            SceneManager::persistentRoot()->Adopt(std::move(made), false);
    }
    SoundManager* sm = MonoSingleton<SoundManager>::Instance();
    // Init returns at once when Awake has already run it, so the effects are not loaded twice.
    sm->Init();
    return sm;
}

SoundManager::SoundManager() : MonoSingleton<SoundManager>(std::string(kClassName)) {
    m_bgmAudioSources = &m_musicSource;
    m_bgm = AddChild<BGM>();
    m_bgm->m_audioBGM = m_bgmAudioSources;
}

void SoundManager::Awake() {
    Init();
}

void SoundManager::Start() {
    SceneManager::DontDestroyOnLoad(this);
}

void SoundManager::Init() {
    if (isInit) return;
    isInit = true;
    LoadAudioClip();
}

void SoundManager::LoadAudioClip() {
    AudioCenter* center = AudioCenter::Instance();
    for (int32_t i = 0; i < kSFXCount; ++i) {
        auto type = static_cast<SFX_TYPE>(i);
        m_dicSFXAudioIndex[type] = center->LoadSound(std::string(GetSFXInfo(type).file));
    }
}

void SoundManager::OnEnable() {
    Data& data = DataManager::data();
    // Removing first keeps a repeated enable from subscribing twice. The current switches are read
    // below because changes made while disabled were not heard.
    data.eventChangeBGM.Remove(this);
    data.eventChangeSFX.Remove(this);
    data.eventChangeBGM.Add([this](bool on) { SetBGM(on); }, this);
    data.eventChangeSFX.Add([this](bool on) { SetSFX(on); }, this);
    SetBGM(data.isBGMOn());
    isSFXOn = data.isSFXOn();
}

void SoundManager::OnDisable() {
    Data& data = DataManager::data();
    data.eventChangeBGM.Remove(this);
    data.eventChangeSFX.Remove(this);
}

void SoundManager::PlaySFX(SFX_TYPE type) {
    if (!isSFXOn) return;
    // A type outside the table, or a call before Init, finds no id and plays nothing.
    auto it = m_dicSFXAudioIndex.find(type);
    if (it == m_dicSFXAudioIndex.end()) return;
    AudioCenter::Instance()->PlaySound(it->second, GetSoundVolume(type));
}

float SoundManager::GetSoundVolume(SFX_TYPE type) const {
    return GetSFXInfo(type).volume;
}

void SoundManager::PlayBGM() {
    if (m_bgm) m_bgm->PlayBGM();
}

void SoundManager::SetBGM(bool isOn) {
    isBGMOn = isOn;
    m_bgmAudioSources->SetMute(!isOn);
}

void SoundManager::SetSFX(bool isOn) {
    isSFXOn = isOn;
}

void SoundManager::SetForceMute(bool isMute) {
    // Lifting the forced mute goes back to the player's switch: with isBGMOn false the music stays
    // muted.
    m_bgmAudioSources->SetMute(isMute ? true : !isBGMOn);
}
