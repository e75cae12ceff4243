/*
 * Exercises the snapshot of a running game, which is encoded as bytes, wrapped in Base64 and
 * decoded into another IngameData. Fill prepares a valid game that every test starts from, and
 * Decodes reduces the reader's answer to accepted or refused. Faults enter in two ways: values are
 * spoiled before encoding, which leaves the bytes well formed, or the bytes are altered afterwards
 * and wrapped again. The remaining tests cover the full round trip and the earlier layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "core/IngameData.h"
#include "data/DailyBonusData.h"
#include "data/IngameDataSerializer.h"

using Util::BinaryWriter;
using Util::Serialization;
using Util::Serializer;

namespace {

// Derives the bounds and centre from the cells, because the reader refuses a block whose stored
// bounds disagree with its tiles. The cells (1,1), (2,1), (2,4) give x 1 to 2, y 1 to 4 and the
// centre (1.5, 2.5). The list must not be empty, since the first tile is read unconditionally.
BlockData MakeBlock(std::vector<std::pair<int, int>> cells) {
    BlockData b;
    b.index = 7;
    for (auto [x, y] : cells) b.tiles.emplace_back(x, y);
    // Starting from the first tile and not from zero matters for blocks that do not touch the
    // origin; their minimum would otherwise stay 0.
    b.minX = b.maxX = b.tiles[0].x;
    b.minY = b.maxY = b.tiles[0].y;
    for (const auto& t : b.tiles) {
        b.minX = std::min(b.minX, t.x);
        b.maxX = std::max(b.maxX, t.x);
        b.minY = std::min(b.minY, t.y);
        b.maxY = std::max(b.maxY, t.y);
    }
    // Halves of small integers are exact in float, so the round trip can compare centres for
    // equality.
    b.centerX = static_cast<float>(b.minX + b.maxX) * 0.5f;
    b.centerY = static_cast<float>(b.minY + b.maxY) * 0.5f;
    return b;
}

// A game in progress with something in every stored field.
void Fill(IngameData& g) {
    g.Tile(0, 0).type = TileData::TILE_TYPE::TYPE_01;
    g.Tile(3, 6).type = TileData::TILE_TYPE::TYPE_03;
    g.Tile(3, 6).isStar = true;
    g.Tile(7, 1).coinType = TileData::COIN_TYPE::ONE;
    for (int i = 0; i < 3; ++i) {
        // The third cell moves down with i, which makes maxY 2, 3 and 4. Slots restored in the
        // wrong order would therefore be noticed.
        g.slotData[i]->blockData = MakeBlock({{1, 1}, {2, 1}, {2, 2 + i}});
        g.slotData[i]->tileType = TileData::TILE_TYPE::TYPE_02;
        g.slotData[i]->state = SlotData::SLOT_STATE::PUT_ENABLE;
    }
    g.slotData[2]->blockData->tiles[1].coinType = TileData::COIN_TYPE::THREE;
    g.state = GAME_STATE::PLAY_FIRST;
    g.saveState = SAVE_GAME_STATE::PLAY_FIRST;
    g.score = 12345;
    g.combo = 2;
    g.putCount = 31;
    g.isRetryCoin = true;
}

// Uses a new object for every call, so nothing left by an earlier decode can influence the answer.
bool Decodes(const std::string& text) {
    IngameData fresh;
    return Serialization::GetDeserializeInto(text, fresh);
}

}  // namespace

TEST(IngameSnapshot, RoundTripsEveryStoredField) {
    IngameData g;
    Fill(g);
    // Set to the opposite of what is expected in r, so the check at the end shows that the flag is
    // left out of the snapshot.
    g.isPause = true;
    IngameData r;
    // Remembered before decoding: the reader has to fill the existing cells, so that pointers to
    // them remain valid.
    const TileData* cell = &r.Tile(3, 6);
    ASSERT_TRUE(Serialization::GetDeserializeInto(Serialization::GetSerializeToString(g), r));
    EXPECT_EQ(&r.Tile(3, 6), cell);  // board cells are filled in place
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(r.Tile(x, y).x, x);
            EXPECT_EQ(r.Tile(x, y).type, g.Tile(x, y).type);
            EXPECT_EQ(r.Tile(x, y).coinType, g.Tile(x, y).coinType);
            EXPECT_EQ(r.Tile(x, y).isStar, g.Tile(x, y).isStar);
        }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.slotData[i]->blockData);
        EXPECT_EQ(r.slotData[i]->slotIndex, i);
        EXPECT_EQ(r.slotData[i]->blockData->tiles.size(), 3u);
        EXPECT_EQ(r.slotData[i]->blockData->maxY, 2 + i);
        EXPECT_EQ(r.slotData[i]->blockData->centerY, g.slotData[i]->blockData->centerY);
        EXPECT_EQ(r.slotData[i]->state, SlotData::SLOT_STATE::PUT_ENABLE);
    }
    EXPECT_EQ(r.slotData[2]->blockData->tiles[1].coinType, TileData::COIN_TYPE::THREE);
    EXPECT_EQ(r.state, GAME_STATE::PLAY_FIRST);
    EXPECT_EQ(r.score, 12345);
    EXPECT_EQ(r.combo, 2);
    EXPECT_EQ(r.putCount, 31);
    EXPECT_TRUE(r.isRetryCoin);
    EXPECT_FALSE(r.isRetryAD);
    EXPECT_FALSE(r.isPause);  // not part of the snapshot
}

// A single change applied to an otherwise valid game, with the name that identifies it in the
// output.
struct SnapshotFault {
    const char* name;
    std::function<void(IngameData&)> spoil;
};

void PrintTo(const SnapshotFault& c, std::ostream* os) {
    *os << c.name;
}

class SnapshotMalformed : public testing::TestWithParam<SnapshotFault> {};

TEST_P(SnapshotMalformed, IsRefused) {
    IngameData g;
    Fill(g);
    // The unspoiled game must be accepted first; otherwise the refusal below could have some other
    // cause and would prove nothing.
    ASSERT_TRUE(Decodes(Serialization::GetSerializeToString(g)));
    GetParam().spoil(g);
    EXPECT_FALSE(Decodes(Serialization::GetSerializeToString(g))) << GetParam().name;
}

// Every case changes the object before it is encoded, so the reader has to find the fault in the
// values. An offered slot (PUT_ENABLE) must have a block, slot indices must match their positions,
// and SHADOW is allowed neither on the board nor as a slot colour.
INSTANTIATE_TEST_SUITE_P(
    Records, SnapshotMalformed,
    testing::Values(
        SnapshotFault{"shadow on the board",
                      [](IngameData& g) { g.Tile(1, 1).type = TileData::TILE_TYPE::SHADOW; }},
        SnapshotFault{"cell out of place", [](IngameData& g) { g.Tile(4, 4).x = 5; }},
        SnapshotFault{"unknown coin",
                      [](IngameData& g) { g.Tile(0, 2).coinType = TileData::COIN_TYPE(9); }},
        SnapshotFault{"unknown state", [](IngameData& g) { g.state = GAME_STATE(7); }},
        SnapshotFault{"unknown saved state",
                      [](IngameData& g) { g.saveState = SAVE_GAME_STATE(-1); }},
        SnapshotFault{"negative score", [](IngameData& g) { g.score = -1; }},
        SnapshotFault{"negative combo", [](IngameData& g) { g.combo = -2; }},
        // Counters the game then increments must leave room to do so.
        SnapshotFault{"combo at the 32-bit limit", [](IngameData& g) { g.combo = INT32_MAX; }},
        SnapshotFault{"placements at the 32-bit limit",
                      [](IngameData& g) { g.putCount = INT32_MAX; }},
        SnapshotFault{"slot out of order", [](IngameData& g) { g.slotData[1]->slotIndex = 2; }},
        SnapshotFault{"offered slot without block",
                      [](IngameData& g) { g.slotData[0]->blockData.reset(); }},
        SnapshotFault{"slot colour shadow",
                      [](IngameData& g) { g.slotData[0]->tileType = TileData::TILE_TYPE::SHADOW; }},
        SnapshotFault{"block without tiles",
                      [](IngameData& g) { g.slotData[0]->blockData->tiles.clear(); }},
        SnapshotFault{"block of 65 tiles",
                      [](IngameData& g) {
                          std::vector<std::pair<int, int>> cells;
                          // Rows of nine distinct cells, from (0,0) to (1,7) for i = 64. MakeBlock
                          // supplies matching bounds, so these are not what gets the block
                          // refused; 65 is one tile more than the 64 permitted.
                          for (int i = 0; i < 65; ++i) cells.push_back({i % 9, i / 9});
                          g.slotData[1]->blockData = MakeBlock(cells);
                      }},
        SnapshotFault{"block bounds wrong",
                      [](IngameData& g) { g.slotData[2]->blockData->maxX = 9; }},
        SnapshotFault{"block centre NaN",
                      [](IngameData& g) { g.slotData[2]->blockData->centerX = std::nanf(""); }},
        SnapshotFault{"block tile far away",
                      [](IngameData& g) {
                          // The bounds again agree with the tiles, which leaves the distance of
                          // the second tile as the fault.
                          g.slotData[0]->blockData = MakeBlock({{0, 0}, {1000000, 0}});
                      }}),
    [](const testing::TestParamInfo<SnapshotFault>& p) {
        std::string n = p.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(IngameSnapshot, PatchedBytesAreRefused) {
    IngameData g;
    Fill(g);
    const auto good = Serialization::GetSerialize(g);
    // Each call patches its own copy of the good bytes, so damage does not add up, and wraps it in
    // valid Base64 so that the reader gets as far as the record.
    auto patched = [&](std::function<void(std::vector<uint8_t>&)> f) {
        auto b = good;
        f(b);
        return Decodes(Serialization::ToBase64(b));
    };
    // The offsets depend on the layout: version, record tag, the board width in four bytes from 2,
    // the column height from 6, and a bool in the last byte. A change to the header or to the
    // final field means adjusting them.
    EXPECT_FALSE(patched([](auto& b) { b[0] = 0; }));                          // version
    EXPECT_FALSE(patched([](auto& b) { b[1] = 2; }));                          // another record
    EXPECT_FALSE(patched([](auto& b) { b[2] = 9; }));                          // board width
    EXPECT_FALSE(patched([](auto& b) { b[2] = b[3] = b[4] = b[5] = 0xFF; }));  // absurd width
    EXPECT_FALSE(patched([](auto& b) { b[6] = 7; }));                          // column height
    EXPECT_FALSE(patched([](auto& b) { b.back() = 2; }));                      // bool byte
    EXPECT_FALSE(patched([](auto& b) { b.push_back(0); }));                    // surplus
}

// A game in progress saved by the build before the rules had their own stream: it resumes
// with its board, tray, score and state, goes on drawing from a fresh stream, and is not
// recorded (its beginning is unknown).
TEST(IngameSnapshot, TheLayoutBeforeTheRecordStillResumes) {
    IngameData g;
    Fill(g);
    // Builds the earlier record by hand: the version, the previous tag, then the part both layouts
    // share.
    BinaryWriter w;
    w.U8(Serialization::kFormatVersion);
    w.U8(Serializer<IngameData>::kPreviousTag);
    Serializer<IngameData>::WriteCommon(w, g);
    IngameData r;
    ASSERT_TRUE(Serialization::GetDeserializeInto(Serialization::ToBase64(w.Take()), r));
    EXPECT_EQ(r.score, g.score);
    EXPECT_EQ(r.state, g.state);
    EXPECT_EQ(r.combo, g.combo);
    EXPECT_EQ(r.putCount, g.putCount);
    EXPECT_EQ(r.slotData[2]->blockData->tiles[1].coinType, TileData::COIN_TYPE::THREE);
    EXPECT_FALSE(r.replay.isRecording);
    EXPECT_FALSE(r.replay.isComplete);
    // The current layout under the old tag is not the old layout.
    auto current = Serialization::GetSerialize(g);
    // Byte 1 is the tag that selects the layout, the same position as the second U8 written above.
    current[1] = Serializer<IngameData>::kPreviousTag;
    EXPECT_FALSE(Decodes(Serialization::ToBase64(current)));
}

TEST(IngameSnapshot, EveryTruncationIsRefused) {
    IngameData g;
    Fill(g);
    const auto good = Serialization::GetSerialize(g);
    // Runs from empty input to one byte short of the whole, so no prefix may pass for a finished
    // record.
    for (size_t len = 0; len < good.size(); ++len) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<long>(len));
        EXPECT_FALSE(Decodes(Serialization::ToBase64(part))) << len;
    }
}

// Random damage must never crash or read out of bounds (the sanitiser build watches), and
// whatever is accepted must still be a consistent game.
TEST(IngameSnapshot, RandomDamageNeverBreaksTheReader) {
    IngameData g;
    Fill(g);
    const auto good = Serialization::GetSerialize(g);
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        auto b = good;
        // One to four changes per round. The XOR value lies between 1 and 255 and is never 0, so
        // each step really alters its byte.
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < flips; ++k)
            b[rng() % b.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        IngameData r;
        // A refusal is a good result. Only accepted records go on to the checks, and r is new in
        // each round because a refused read may have filled part of it.
        if (!Serialization::GetDeserializeInto(Serialization::ToBase64(b), r)) continue;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                ASSERT_EQ(r.Tile(x, y).x, x);
                ASSERT_NE(r.Tile(x, y).type, TileData::TILE_TYPE::SHADOW);
            }
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(r.slotData[i]->slotIndex, i);
            // A slot may be empty, but a block that is present needs between 1 and 64 tiles.
            if (r.slotData[i]->blockData) {
                ASSERT_FALSE(r.slotData[i]->blockData->tiles.empty());
                ASSERT_LE(r.slotData[i]->blockData->tiles.size(), 64u);
            }
        }
        ASSERT_GE(r.score, 0);
    }
}
