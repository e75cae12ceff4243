/*
 * Brings the game up in separate steps and shuts it down again. The steps mostly forward to the
 * model, the services and the ad and translation managers, and share state through those
 * singletons rather than through variables here. Order matters: the links come before the data,
 * and the ad policy reads the loaded player data. Run chains all the steps, and loading is the
 * only one that can stop it.
 */
#include "ui/GameStartup.h"

#include "ads/AdManager.h"
#include "core/CoreLink.h"
#include "core/GameManager.h"
#include "core/ModelStartup.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/AccessibilityOptions.h"
#include "data/ProgressSave.h"
#include "engine/App.h"
#include "services/GameServiceManager.h"
#include "services/NativeManager.h"
#include "services/ServicesStartup.h"
#include "services/SoundManager.h"
#include "ui/LanguageSetting.h"
#include "ui/ServiceLinks.h"
#include "ui/TranslateManager.h"

namespace GameStartup {

std::string DeviceLanguage() {
    return NativeManager::GetLanguageCode();
}

std::string DeviceCountry() {
    return NativeManager::GetCountryCode();
}

void LinkServices() {
    // Before the data loads, so the stored best reaches the leaderboard as it is read.
    ServiceLinks::Install();
    // The sink looks up SoundManager each time a sound plays, so linking does not create the
    // manager by itself.
    CoreLink::SetSoundSink([](CoreLink::SFX_TYPE t) { SoundManager::Instance()->PlaySFX(t); });
    // Progress is flushed at the end of a frame; Shutdown flushes once more for what the last
    // frame leaves behind.
    App::SetFrameEndHook([] { ProgressSave::Flush(); });
}

void InitFirebase() {
    ServicesStartup::InitFirebase();
}

void InitGameService() {
    ServicesStartup::InitGameService();
}

bool LoadData(std::string& error) {
    if (!ModelStartup::LoadData(error)) return false;
    // Reached only when the tables and player data have loaded; after a failure the options are
    // not read.
    AccessibilityOptions::Load();
    return true;
}

void InitAds() {
    AdManager* ads = AdManager::Instance();
    ads->Init();
    // Read from the loaded player data, so LoadData has to come before this step.
    const bool removeAds = DataManager::data().isRemoveAds();
    ads->SetRemoveAds(removeAds);
    if (removeAds) ads->HideBanner(AdManager::BANNER_TYPE::NORMAL);
}

void InitAnalytics() {
    ServicesStartup::InitAnalytics();
    ServicesStartup::InitNative();
}

void SetSaveState() {
    GameManager::SetStartState();
}

void SetDisplayedCoins() {
    ModelStartup::SetDisplayedCoins();
}

void InitConstellation() {
    ModelStartup::InitConstellation();
}

void InitLanguage() {
    auto& tm = TranslateManager::Instance();
    // The translations must be read before a language is selected from them.
    tm.Init();
    // The player's choice in the settings holds over the device's language.
    tm.SetLanguageData(LanguageSetting::StartLanguage(DeviceLanguage()));
}

bool LoadPlayerData(std::string& error) {
    return ModelStartup::LoadPlayerData(error);
}

bool Run(std::string& error) {
    LinkServices();
    InitFirebase();
    InitGameService();
    // On failure the links, Firebase and the game service have already been started, and error
    // carries the reason from LoadData.
    if (!LoadData(error)) return false;
    InitAds();
    InitAnalytics();
    SetSaveState();
    SetDisplayedCoins();
    InitConstellation();
    InitLanguage();
    return true;
}

void Shutdown() {
    // Before the preferences close: a credit of the last frame lands, pending leaderboard
    // writes land, the worker ends.
    ProgressSave::Flush();
    GameServiceManager::Shutdown();
}

}  // namespace GameStartup
