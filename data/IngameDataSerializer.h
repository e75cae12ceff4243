#pragma once
// The stored form of the game snapshot: the board, the tray with its blocks, the state and
// the counters. Reading checks every value against what a live game can hold (an 8 x 8 board
// whose cells know their coordinates, three slots in order, blocks of 1 to 64 tiles with
// matching bounds, enumerations in range).
#include "core/BlockData.h"
#include "core/IngameData.h"
#include "core/SlotData.h"
#include "core/TileData.h"
#include "util/Serialization.h"

namespace Util {

template <>
struct Serializer<IngameData> {
    // 4: with the rules' own random stream and the game's record. 1: the layout before them,
    // still read so a game in progress survives the update (it goes on unrecorded).
    static constexpr uint8_t kTag = 4;
    static constexpr uint8_t kPreviousTag = 1;
    static constexpr uint32_t kMaxBlockTiles = 64;
    // Block tile offsets beyond this are garbage (table shapes span at most 10 cells).
    static constexpr int32_t kMaxOffset = 100;

    static void Write(BinaryWriter& w, const IngameData& d);
    // `out` is a new record; only the stored fields are touched (board cells in place).
    static bool Read(BinaryReader& r, IngameData& out);
    static bool ReadPrevious(BinaryReader& r, IngameData& out);
    // The fields both layouts share: board, tray, state and counters.
    static void WriteCommon(BinaryWriter& w, const IngameData& d);
    static bool ReadCommon(BinaryReader& r, IngameData& out);

    static void WriteTile(BinaryWriter& w, const TileData& t);
    static bool ReadTile(BinaryReader& r, TileData& t, bool onBoard);
    static void WriteBlock(BinaryWriter& w, const BlockData& b);
    static bool ReadBlock(BinaryReader& r, BlockData& b);
    static void WriteSlot(BinaryWriter& w, const SlotData& s);
    static bool ReadSlot(BinaryReader& r, SlotData& s);
};

}  // namespace Util
