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

    // Stores the live game under "ORRIVALE_INGAME" (nothing while a replay is watched).
    static void Save();

    // Watching a replay: a fresh board stands in for the live game, which waits aside
    // untouched until EndWatch puts it back. Meanwhile nothing is written to the store (this
    // Save, ProgressSave and DataLoader::Save do nothing), so what the player had stored stays
    // exactly as it was. Call between scenes, when no view listens to the live game.
    static void BeginWatch();
    static void EndWatch();
    static bool isWatching();

    // Drops all three so the next access starts afresh (tests).
    static void ResetForTests();
};
