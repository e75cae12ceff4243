#pragma once
// The static access point to the loaded tables, the player's data and the live game.
#include <memory>

class Data;
class Table;
class IngameData;

class DataManager {
  public:
    using IngameData = ::IngameData;

    // Each is created on first access; ingame is then restored from "ORRIVALE_INGAME"
    // (a new record when there is none or it cannot be read).
    static Table& table();
    static Data& data();
    static IngameData& ingame();

    // Stores the live game under "ORRIVALE_INGAME".
    static void Save();

    // Drops all three so the next access starts afresh (tests).
    static void ResetForTests();
};
