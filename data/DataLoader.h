#pragma once
// Walks the members of a data holder and applies their descriptors: loads tables, reads
// stored values (through property setters), runs derived loaders; and stores them again.
#include <cstddef>

#include "data/DailyBonusData.h"
#include "data/MemberBinding.h"
#include "engine/PlayerPrefs.h"

class DataLoader {
  public:
    // Tables, then the player's data. Unsound table rows and unreadable stored values are
    // logged and left out or replaced by their defaults.
    static void Load();
    // The game snapshot, the tables (nothing stored) and the player's data, as one
    // transaction: a crash mid-save keeps the previous complete save. False (logged) when the
    // save did not reach the disk.
    static bool Save();

    // Puts a stored daily-bonus place back on the strip (day 1 when its day is outside a strip
    // of stripLength cards); logs once and answers true when it changed anything. A claim
    // after now is kept as it is: it never moves to an earlier date.
    static bool MendDailyBonus(DailyBonusData& d, size_t stripLength);

    // False when the loaded tables cannot give a game (no blocks, nothing to draw at score 0,
    // or a tutorial still to be played whose shapes are missing or do not fit its boards).
    static bool IsPlayable();

    template <typename T>
    static void Load(T& target) {
        for (const auto& m : T::Members()) m->Load(target);
    }
    template <typename T>
    static bool Save(const T& target) {
        PlayerPrefs::BeginTransaction();
        for (const auto& m : T::Members()) m->Save(target);
        return PlayerPrefs::Commit();
    }
};
