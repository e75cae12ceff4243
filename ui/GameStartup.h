#pragma once
// What the game loads before its first scene: translations and the language, the tables and
// the player's data, the starting game state, the displayed coins and the current
// constellation, and the links from the puzzle core to sound and scores.
#include <string>

namespace GameStartup {

// Answers false, with a reason, when the tables cannot give a game at all.
bool Run(std::string& error);

// The part headless runs share: tables and saved data, the displayed coins and the current
// constellation; false, with a reason, when the tables cannot give a game.
bool LoadPlayerData(std::string& error);

// The language code of the device (or the --lang override), upper-cased; Chinese answers
// "TC" for Taiwan, Hong Kong and Macau and "SC" elsewhere, Vietnamese answers "VN"
// (NativeManager::GetLanguageCode).
std::string DeviceLanguage();

// Ends the platform services (the game service's database writes land first).
void Shutdown();

}  // namespace GameStartup
