#pragma once
// Developer views of the desktop game service, for pictures and checks: fills the leaderboard
// with sample players and opens its screens as a player would reach them.
#include <cstdint>
#include <string>

namespace DevServices {

// Adds count sample players with scores (this week and all time) to the service's database.
void AddSamplePlayers(int32_t count);
// "signin": the sign-in prompt; "leaderboard" / "achievements": signed in as the stored
// profile (or as name, "Player" when empty, created when new) and the screen shown.
// False for other names.
bool OpenScreen(const std::string& screen, const std::string& name);
// OpenScreen once the main scene has come up.
void OpenScreenInMainScene(const std::string& screen, const std::string& name);

}  // namespace DevServices
