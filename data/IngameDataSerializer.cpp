/*
 * Turns a game snapshot into a flat run of binary fields and back. Write goes through board,
 * slots, state and counters, random state and replay, and Read consumes them in the same order; no
 * field names are written, so a change on one side needs the same change on the other. Read builds
 * on the smaller readers, and the first one to return false ends the whole read. By then the
 * target may be partly filled, so a caller must discard it on false, as DataSaveObject::Read does.
 */
#include "data/IngameDataSerializer.h"

#include <algorithm>
#include <limits>

#include "core/ReplayCodec.h"

namespace Util {

void Serializer<IngameData>::WriteTile(BinaryWriter& w, const TileData& t) {
    w.I32(t.x);
    w.I32(t.y);
    w.Enum(t.type);
    w.Enum(t.coinType);
    w.Bool(t.isStar);
}

bool Serializer<IngameData>::ReadTile(BinaryReader& r, TileData& t, bool onBoard) {
    // A board cell never holds the tray's shadow colour.
    int32_t maxType =
        static_cast<int32_t>(onBoard ? TileData::TILE_TYPE::TYPE_03 : TileData::TILE_TYPE::SHADOW);
    // The && chain keeps the reading order equal to WriteTile's and stops at the first field that
    // fails.
    return r.I32(t.x) && r.I32(t.y) && r.Enum(t.type, 0, maxType) &&
           r.Enum(t.coinType, 0, static_cast<int32_t>(TileData::COIN_TYPE::THREE)) &&
           r.Bool(t.isStar);
}

void Serializer<IngameData>::WriteBlock(BinaryWriter& w, const BlockData& b) {
    w.I32(b.index);
    w.F32(b.centerX);
    w.F32(b.centerY);
    w.I32(b.minX);
    w.I32(b.maxX);
    w.I32(b.minY);
    w.I32(b.maxY);
    w.Length(b.tiles.size());
    for (const auto& t : b.tiles) WriteTile(w, t);
}

bool Serializer<IngameData>::ReadBlock(BinaryReader& r, BlockData& b) {
    uint32_t n = 0;
    // The minimum length of 1 is what allows tiles[0] to be read further down; the maximum keeps
    // the reserve small.
    if (!r.I32(b.index) || !r.F32(b.centerX) || !r.F32(b.centerY) || !r.I32(b.minX) ||
        !r.I32(b.maxX) || !r.I32(b.minY) || !r.I32(b.maxY) || !r.Length(n, 1, kMaxBlockTiles, 17))
        return false;
    b.tiles.clear();
    b.tiles.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        TileData t;
        if (!ReadTile(r, t, false)) return false;
        // With offsets held to 100 either way, the sums of the bounds below stay within 200 and
        // are exact as floats.
        if (t.x < -kMaxOffset || t.x > kMaxOffset || t.y < -kMaxOffset || t.y > kMaxOffset)
            return r.Fail();
        b.tiles.push_back(t);
    }
    // The bounds must be the tiles' own: the fit scans walk them.
    int32_t minX = b.tiles[0].x, maxX = minX, minY = b.tiles[0].y, maxY = minY;
    for (const auto& t : b.tiles) {
        minX = std::min(minX, t.x);
        maxX = std::max(maxX, t.x);
        minY = std::min(minY, t.y);
        maxY = std::max(maxY, t.y);
    }
    if (minX != b.minX || maxX != b.maxX || minY != b.minY || maxY != b.maxY) return r.Fail();
    // Exact comparison works because halves of small whole numbers have exact float values: tiles
    // from 0 to 3 give 1.5. A NaN centre differs from everything and so fails too.
    if (b.centerX != static_cast<float>(minX + maxX) * 0.5f ||
        b.centerY != static_cast<float>(minY + maxY) * 0.5f)
        return r.Fail();
    return true;
}

void Serializer<IngameData>::WriteSlot(BinaryWriter& w, const SlotData& s) {
    w.I32(s.slotIndex);
    // The flag tells ReadSlot whether block fields follow, since a slot without a block writes
    // none.
    w.Bool(s.blockData.has_value());
    if (s.blockData) WriteBlock(w, *s.blockData);
    w.Enum(s.tileType);
    w.Enum(s.state);
}

bool Serializer<IngameData>::ReadSlot(BinaryReader& r, SlotData& s) {
    bool hasBlock = false;
    if (!r.I32(s.slotIndex) || !r.Bool(hasBlock)) return false;
    s.blockData.reset();
    if (hasBlock) {
        BlockData b;
        if (!ReadBlock(r, b)) return false;
        s.blockData = std::move(b);
    }
    if (!r.Enum(s.tileType, 0, static_cast<int32_t>(TileData::TILE_TYPE::TYPE_03)) ||
        !r.Enum(s.state, 0, static_cast<int32_t>(SlotData::SLOT_STATE::PUT_DISABLE)))
        return false;
    // A slot that offers a block must hold one.
    if (s.state != SlotData::SLOT_STATE::EMPTY && !s.blockData) return r.Fail();
    return true;
}

void Serializer<IngameData>::Write(BinaryWriter& w, const IngameData& d) {
    w.Length(d.mapDatas.size());
    for (const auto& column : d.mapDatas) {
        w.Length(column.size());
        for (const auto& t : column) WriteTile(w, t);
    }
    w.Length(d.slotData.size());
    for (const auto& s : d.slotData) WriteSlot(w, s ? *s : SlotData());
    w.Enum(d.state);
    w.Enum(d.saveState);
    w.I64(d.score);
    w.I32(d.combo);
    w.I32(d.putCount);
    w.Bool(d.isRetryCoin);
    w.Bool(d.isRetryAD);
    // The cast keeps all 64 bits: a state above INT64_MAX is stored as a negative number, and Read
    // casts it back to the same unsigned value.
    w.I64(static_cast<int64_t>(d.random.state()));
    w.I32(d.starNeed);
    w.I32(d.starOnTiles);
    std::vector<uint8_t> replay = ReplayCodec::ToBinary(d.replay);
    w.Length(replay.size());
    for (uint8_t b : replay) w.U8(b);
    // Both flags travel beside the replay bytes, and Read sets them on the decoded replay.
    w.Bool(d.replay.isRecording);
    w.Bool(d.replay.isComplete);
}

bool Serializer<IngameData>::Read(BinaryReader& r, IngameData& out) {
    constexpr uint32_t kSide = ConstData::mapLength;
    constexpr uint32_t kSlots = ConstData::blockCount;
    uint32_t n = 0;
    // Equal bounds allow exactly one length, so a board of another size fails before its cells are
    // read.
    if (!r.Length(n, kSide, kSide, 0)) return false;
    for (uint32_t x = 0; x < kSide; ++x) {
        if (!r.Length(n, kSide, kSide, 0)) return false;
        for (uint32_t y = 0; y < kSide; ++y) {
            TileData t;
            if (!ReadTile(r, t, true)) return false;
            // Cells carry their own position, so one out of place is caught: the first cell of
            // column 2 must say x 2, y 0.
            if (t.x != static_cast<int32_t>(x) || t.y != static_cast<int32_t>(y)) return r.Fail();
            // Into the existing cell: board cells are never replaced.
            TileData& cell = out.mapDatas[x][y];
            cell.type = t.type;
            cell.coinType = t.coinType;
            cell.isStar = t.isStar;
        }
    }
    if (!r.Length(n, kSlots, kSlots, 0)) return false;
    for (uint32_t i = 0; i < kSlots; ++i) {
        // Slots, unlike board cells, are replaced: the new one goes in only after it was read
        // whole and its index fits.
        auto slot = std::make_shared<SlotData>(static_cast<int32_t>(i));
        if (!ReadSlot(r, *slot)) return false;
        if (slot->slotIndex != static_cast<int32_t>(i)) return r.Fail();
        out.slotData[i] = std::move(slot);
    }
    int64_t score = 0;
    if (!r.Enum(out.state, 0, static_cast<int32_t>(GAME_STATE::END)) ||
        !r.Enum(out.saveState, 0, static_cast<int32_t>(SAVE_GAME_STATE::CONTINUE)) ||
        !r.I64(score) || !r.I32In(out.combo, 0, ConstData::maxCombo) ||
        !r.I32In(out.putCount, 0, ConstData::maxPutCount) || !r.Bool(out.isRetryCoin) ||
        !r.Bool(out.isRetryAD))
        return false;
    // I64 is given no range, unlike the two I32In counters, so the sign is checked here.
    if (score < 0) return r.Fail();
    out.score = score;
    int64_t random = 0;
    uint32_t replayBytes = 0;
    if (!r.I64(random) || !r.I32(out.starNeed) || !r.I32(out.starOnTiles) ||
        !r.Length(replayBytes, 0, ReplayCodec::kMaxBytes, 1))
        return false;
    // The length was already held to kMaxBytes, so a damaged count cannot ask for a huge string.
    std::string bytes(replayBytes, '\0');
    for (char& c : bytes) {
        uint8_t b = 0;
        if (!r.U8(b)) return false;
        c = static_cast<char>(b);
    }
    std::string why;
    auto replay = ReplayCodec::FromBinary(bytes, why);
    bool recording = false, complete = false;
    // A replay that does not decode rejects the whole snapshot, board included; the reason in why
    // is not passed on.
    if (!replay || !r.Bool(recording) || !r.Bool(complete)) return r.Fail();
    out.random.SetState(static_cast<uint64_t>(random));
    out.replay = std::move(*replay);
    out.replay.isRecording = recording;
    out.replay.isComplete = complete;
    return true;
}

}  // namespace Util
