#pragma once
// The start-up steps, each callable on its own so the intro scene runs them in its order and
// headless tools run the ones they need: the tables and the player's data, the ad policy, the
// starting game state, the displayed coins, the current constellation and the language.
#include <string>

namespace GameStartup {

// Scores reach the game service and sounds of the puzzle core the sound service (before
// the first scene).
void LinkServices();
// The analytics platform's dependency check (answers later; switches collection on).
void InitFirebase();
// The game service, with a silent sign-in when one is stored.
void InitGameService();

// The tables, then the player's data; false, with a reason, when the tables cannot give a
// game at all.
bool LoadData(std::string& error);
// The ad network and policy: started, the ad-free flag from the player's data, and the
// normal banner hidden when it is on.
void InitAds();
// The analytics back ends and the device bridge.
void InitAnalytics();
// The stored game's saved state becomes the state the game starts in.
void SetSaveState();
// The coin counters start at the balance.
void SetDisplayedCoins();
// Picks the constellation that collects stars.
void InitConstellation();
// Reads the translations and picks the device's language (English when it has none).
void InitLanguage();

// The part headless runs share: LoadData, SetDisplayedCoins and InitConstellation.
bool LoadPlayerData(std::string& error);
// Every step in the intro scene's order, without its wait (tools and tests).
bool Run(std::string& error);
// Ends the platform services (the game service's database writes land first).
void Shutdown();

// The language code of the device (or the --lang override), upper-cased; Chinese answers
// "TC" for Taiwan, Hong Kong and Macau and "SC" elsewhere, Vietnamese answers "VN"
// (NativeManager::GetLanguageCode).
std::string DeviceLanguage();
// The country code of the device (or the --country override), upper-cased; empty when the
// system names none.
std::string DeviceCountry();

}  // namespace GameStartup
