#include "ui/GameStartup.h"

#include <SDL.h>

#include <cctype>

#include "ads/AdManager.h"
#include "constellation/ConstellationManager.h"
#include "core/CoreLink.h"
#include "core/GameManager.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "services/SoundManager.h"
#include "ui/TranslateManager.h"

namespace GameStartup {

namespace {
void Upper(std::string& s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
}
// The first preferred locale's language and country, as the system names them.
void SystemLocale(std::string& language, std::string& country) {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) language = locales[0].language;
        if (locales[0].country) country = locales[0].country;
        SDL_free(locales);
    }
}
}  // namespace

std::string DeviceLanguage() {
    std::string code = Application::languageOverride();
    std::string country = Application::countryOverride();
    if (code.empty()) {
        std::string systemCountry;
        SystemLocale(code, systemCountry);
        if (country.empty()) country = systemCountry;
    }
    Upper(code);
    Upper(country);
    // Devices name Chinese and Vietnamese by their ISO codes, which are not the table's
    // column names: without this they would read English although their texts exist.
    if (code == "ZH") return country == "TW" || country == "HK" || country == "MO" ? "TC" : "SC";
    if (code == "VI") return "VN";
    return code;
}

std::string DeviceCountry() {
    std::string country = Application::countryOverride();
    if (country.empty()) {
        std::string language;
        SystemLocale(language, country);
    }
    Upper(country);
    return country;
}

void LinkServices() {
    CoreLink::SetSoundSink([](CoreLink::SFX_TYPE t) { SoundManager::Instance()->PlaySFX(t); });
}

bool LoadData(std::string& error) {
    DataLoader::Load();
    if (!DataLoader::IsPlayable()) {
        error = "The game's block tables are missing or broken, so no game can be dealt.";
        Debug::LogError(error);
        return false;
    }
    return true;
}

void InitAds() {
    AdManager* ads = AdManager::Instance();
    ads->Init();
    const bool removeAds = DataManager::data().isRemoveAds();
    ads->SetRemoveAds(removeAds);
    if (removeAds) ads->HideBanner(AdManager::BANNER_TYPE::NORMAL);
}

void SetSaveState() {
    GameManager::SetStartState();
}

void SetDisplayedCoins() {
    Data& data = DataManager::data();
    data.uiCoin(data.coin());
}

void InitConstellation() {
    ConstellationManager::Instance().Init();
}

void InitLanguage() {
    auto& tm = TranslateManager::Instance();
    tm.Init();
    tm.SetLanguageData(TranslateManager::LanguageFromDeviceCode(DeviceLanguage()));
}

bool LoadPlayerData(std::string& error) {
    if (!LoadData(error)) return false;
    SetDisplayedCoins();
    InitConstellation();
    return true;
}

bool Run(std::string& error) {
    if (!LoadData(error)) return false;
    InitAds();
    SetSaveState();
    SetDisplayedCoins();
    InitConstellation();
    InitLanguage();
    return true;
}

}  // namespace GameStartup
