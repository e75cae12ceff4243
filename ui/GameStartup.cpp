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

std::string DeviceLanguage() {
    std::string code = Application::languageOverride();
    std::string country = Application::countryOverride();
    if (code.empty()) {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            if (locales[0].language) code = locales[0].language;
            if (country.empty() && locales[0].country) country = locales[0].country;
            SDL_free(locales);
        }
    }
    for (char& c : code) c = (char)std::toupper((unsigned char)c);
    for (char& c : country) c = (char)std::toupper((unsigned char)c);
    // Devices name Chinese and Vietnamese by their ISO codes, which are not the table's
    // column names: without this they would read English although their texts exist.
    if (code == "ZH") return country == "TW" || country == "HK" || country == "MO" ? "TC" : "SC";
    if (code == "VI") return "VN";
    return code;
}

bool LoadPlayerData(std::string& error) {
    DataLoader::Load();
    if (!DataLoader::IsPlayable()) {
        error = "The game's block tables are missing or broken, so no game can be dealt.";
        Debug::LogError(error);
        return false;
    }
    Data& data = DataManager::data();
    data.uiCoin(data.coin());
    ConstellationManager::Instance().Init();
    return true;
}

bool Run(std::string& error) {
    auto& tm = TranslateManager::Instance();
    tm.Init();
    tm.SetLanguageData(TranslateManager::LanguageFromDeviceCode(DeviceLanguage()));

    if (!LoadPlayerData(error)) return false;
    // Ad start-up (moves into SceneIntro's start-up order): Init, then the stored ad-free flag.
    AdManager::Instance()->Init();
    AdManager::Instance()->SetRemoveAds(DataManager::data().isRemoveAds());
    GameManager::SetStartState();
    CoreLink::SetSoundSink([](CoreLink::SFX_TYPE t) { SoundManager::Instance()->PlaySFX(t); });
    return true;
}

}  // namespace GameStartup
