#pragma once
// The start-up steps of the game's model: the tables and the player's data, the displayed
// coins and the current constellation. The intro scene runs them among its other steps;
// headless tools (the simulator, the fuzz targets) run them alone.
#include <string>

namespace ModelStartup {

// The tables, then the player's data; false, with a reason, when the tables cannot give a
// game at all.
bool LoadData(std::string& error);
// The coin counters start at the balance.
void SetDisplayedCoins();
// Picks the constellation that collects stars.
void InitConstellation();
// LoadData, SetDisplayedCoins and InitConstellation.
bool LoadPlayerData(std::string& error);

}  // namespace ModelStartup
