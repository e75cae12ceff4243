/*
 * Puts the game into a state described by a JSON file and plays a tray drag through simulated
 * pointer input. Apply reads and checks the whole file into local values first, and then writes
 * them to the shared DataManager data and PlayerPrefs, so a file refused by a check leaves the
 * running game as it was. For a drag, ParseDrag gives the slot and cell, PressTrayBlock picks the
 * block up, repeated MoveHeldBlock calls carry it across and ReleaseHeldBlock lets go. These steps
 * look the tray up again on each call and do nothing when the block is not there.
 */
#include "app/DevScenario.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/GameBlock.h"
#include "constellation/ConstellationManager.h"
#include "core/BlockGameManager.h"
#include "core/BoardText.h"
#include "core/ConstData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "platform/desktop/SimulatedConsent.h"
#include "ui/SceneIntro.h"
#include "util/UtcClock.h"

namespace DevScenario {

namespace {

using json = nlohmann::json;

// Accepts whole JSON numbers only, so 3.0 and "3" are refused. A number too large for int64_t
// wraps to a negative one, which the callers' lower bounds of 0 or 1 refuse. out may be
// overwritten even when the answer is false.
bool IntIn(const json& j, int64_t lo, int64_t hi, int64_t& out) {
    if (!j.is_number_integer()) return false;
    out = j.get<int64_t>();
    return out >= lo && out <= hi;
}

// One tray slot: {"block": index in the shape list, "tileType": 1-3, "coins": [[tile, type]],
// "stars": [tile]}, or null for an empty slot.
bool ReadSlot(const json& j, SlotData& slot, std::string& error) {
    // Emptied first, so a null entry is already complete and a refused one leaves an empty slot.
    slot.SetEmpty();
    if (j.is_null()) return true;
    const auto& blocks = DataManager::data().blocks;
    // The type stays 1 when the file does not name one.
    int64_t index = 0, type = 1;
    if (!j.is_object() || !j.contains("block") ||
        !IntIn(j["block"], 0, (int64_t)blocks.size() - 1, index)) {
        error = "tray: each slot needs a \"block\" index into the shape list, or null";
        return false;
    }
    if (j.contains("tileType") && !IntIn(j["tileType"], 1, 3, type)) {
        error = "tray: \"tileType\" must be 1, 2 or 3";
        return false;
    }
    // A copy, so the coins and stars added below do not alter the shared shape list.
    BlockData block = blocks[(size_t)index];
    const int64_t last = (int64_t)block.tiles.size() - 1;
    if (j.contains("coins"))
        for (const json& c : j["coins"]) {
            int64_t tile = 0, coin = 0;
            if (!c.is_array() || c.size() != 2 || !IntIn(c[0], 0, last, tile) ||
                !IntIn(c[1], 1, 2, coin)) {
                error = "tray: \"coins\" entries are [tile index, coin type 1 or 2]";
                return false;
            }
            block.tiles[(size_t)tile].coinType = static_cast<TileData::COIN_TYPE>(coin);
        }
    if (j.contains("stars"))
        for (const json& s : j["stars"]) {
            int64_t tile = 0;
            if (!IntIn(s, 0, last, tile)) {
                error = "tray: \"stars\" entries are tile indexes";
                return false;
            }
            block.tiles[(size_t)tile].isStar = true;
        }
    // The slot is filled after all entries have passed, and becomes placeable through its state.
    slot.blockData = std::move(block);
    slot.tileType = static_cast<TileData::TILE_TYPE>(type);
    slot.state = SlotData::SLOT_STATE::PUT_ENABLE;
    return true;
}

// Appends one row of numbers per entry: width 3 is x, y and type, width 2 is x and y. A missing
// key is not an error and leaves out unchanged.
bool ReadCells(const json& j, const char* key, size_t width, std::vector<std::vector<int64_t>>& out,
               std::string& error) {
    if (!j.contains(key)) return true;
    for (const json& e : j[key]) {
        std::vector<int64_t> v;
        if (e.is_array() && e.size() == width)
            for (const json& n : e) {
                int64_t x = 0;
                // Stopping early leaves v too short, and the size test below then reports the
                // entry. [3, 9] yields just [3], so it is refused like an entry of the wrong
                // length.
                if (!IntIn(n, 0, 7, x)) break;
                v.push_back(x);
            }
        if (v.size() != width) {
            error = std::string(key) + " entries are [x, y" + (width == 3 ? ", type]" : "]") +
                    " with values 0 to 7";
            return false;
        }
        out.push_back(std::move(v));
    }
    return true;
}

// Searched for on each use instead of being cached, as the scene and its tray may not exist yet;
// null then.
BlockManager* Tray() {
    return SceneManager::FindObjectOfType<BlockManager>();
}

// Needs a main camera. The callers reach it after they have found a block in the tray.
Vector3 ScreenOf(Vector3 world) {
    return Camera::main()->WorldToScreenPoint(world);
}

// A hand-written scenario is small; a longer file is refused before it is read.
constexpr size_t kMaxScenarioBytes = 4u << 20;

// Declared ahead so that Apply can wrap it in its try block; the body follows in the second
// unnamed namespace.
bool ApplyChecked(const std::string& path, std::string& error);

}  // namespace

bool Apply(const std::string& path, std::string& error) {
    // Nothing thrown while reading a hand-written file may end the game.
    try {
        return ApplyChecked(path, error);
    } catch (const std::exception& e) {
        error = "scenario " + path + ": " + e.what();
        return false;
    }
}

namespace {

bool ApplyChecked(const std::string& path, std::string& error) {
    std::string why;
    auto text = FileRead::Whole(path, kMaxScenarioBytes, why);
    if (!text) {
        error = "cannot read scenario: " + why;
        return false;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test turns into an error message.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "scenario " + path + " is not a JSON object";
        return false;
    }

    // Everything is checked before anything changes.
    std::vector<std::string> rows;
    if (j.contains("board")) {
        if (!j["board"].is_array()) {
            error = "board must be 8 rows of '.', '1', '2', '3'";
            return false;
        }
        // A row that is not a string becomes an empty one, so the row count is kept and
        // BoardText::Read can refuse it. An empty array counts as no board given.
        for (const json& r : j["board"]) rows.push_back(r.is_string() ? r.get<std::string>() : "");
    }
    std::vector<std::vector<int64_t>> coins, stars;
    if (!ReadCells(j, "boardCoins", 3, coins, error) ||
        !ReadCells(j, "boardStars", 2, stars, error))
        return false;
    int64_t score = 0, best = 0, coin = 0, combo = 0, putCount = 0;
    // A missing key passes and keeps the 0 set above. The upper limit on coin also makes its later
    // cast to int32_t lossless.
    auto number = [&](const char* key, int64_t hi, int64_t& out) {
        if (!j.contains(key)) return true;
        if (IntIn(j[key], 0, hi, out)) return true;
        error = std::string(key) + " must be a whole number from 0";
        return false;
    };
    if (!number("score", INT32_MAX, score) || !number("bestScore", INT64_MAX, best) ||
        !number("coin", INT32_MAX, coin) || !number("combo", ConstData::maxCombo, combo) ||
        !number("putCount", ConstData::maxPutCount, putCount))
        return false;
    for (const char* flag : {"isRetryCoin", "isRetryAD"})
        if (j.contains(flag) && !j[flag].is_boolean()) {
            error = std::string(flag) + " must be true or false";
            return false;
        }
    GAME_STATE state = GAME_STATE::PLAY_FIRST;
    if (j.contains("state")) {
        if (j["state"] == "PLAY_SECOND")
            state = GAME_STATE::PLAY_SECOND;
        else if (j["state"] == "NEW_GAME")
            state = GAME_STATE::NEW_GAME;
        else if (j["state"] != "PLAY_FIRST") {
            error = "state must be \"PLAY_FIRST\", \"PLAY_SECOND\" or \"NEW_GAME\"";
            return false;
        }
    }
    // The tray: "tray", or the first step's tray of a replay scenario.
    const json* tray = nullptr;
    if (j.contains("tray"))
        tray = &j["tray"];
    else if (j.contains("steps") && j["steps"].is_array() && !j["steps"].empty() &&
             j["steps"][0].is_object() && j["steps"][0].contains("tray"))
        tray = &j["steps"][0]["tray"];
    std::array<SlotData, ConstData::blockCount> slots;
    if (tray) {
        if (!tray->is_array() || tray->size() != slots.size()) {
            error = "tray must list 3 slots";
            return false;
        }
        for (size_t i = 0; i < slots.size(); ++i)
            if (!ReadSlot((*tray)[i], slots[i], error)) return false;
    }

    IngameData& g = DataManager::ingame();
    // The board is tried on a throwaway object, because Read writes into its target; only after it
    // succeeds is the live game reset and the board read again into it.
    IngameData probe;
    if (!rows.empty() && !BoardText::Read(std::span<const std::string>(rows), probe)) {
        error = "board must be 8 rows of 8 of '.', '1', '2', '3' (the first row is y = 7)";
        return false;
    }
    g.Reset();
    if (!rows.empty()) BoardText::Read(std::span<const std::string>(rows), g);
    // Runs after the board is laid, as coins and stars go on filled tiles and an entry for an
    // empty cell is skipped. ReadCells lets a type be 0 to 7, so it is clamped here: 0 becomes 1
    // and 5 becomes 2.
    for (const auto& c : coins)
        if (!g.Tile((int32_t)c[0], (int32_t)c[1]).IsEmpty())
            g.Tile((int32_t)c[0], (int32_t)c[1]).coinType =
                static_cast<TileData::COIN_TYPE>(std::clamp<int64_t>(c[2], 1, 2));
    for (const auto& s : stars)
        if (!g.Tile((int32_t)s[0], (int32_t)s[1]).IsEmpty())
            g.Tile((int32_t)s[0], (int32_t)s[1]).isStar = true;
    g.score = score;
    g.combo = (int32_t)combo;
    g.putCount = (int32_t)putCount;
    if (tray) {
        for (size_t i = 0; i < slots.size(); ++i) {
            // The parsed slot replaces everything except slotIndex, which belongs to the live
            // slot's place in the tray and is put back.
            SlotData& s = *g.slotData[i];
            int32_t index = s.slotIndex;
            s = slots[i];
            s.slotIndex = index;
        }
    } else if (state != GAME_STATE::NEW_GAME) {
        // Without a tray the game offers three blocks as it would.
        BlockGameManager supply;
        // This runs before the retry flags and the state are written, so the file's values for
        // those have the last word. NEW_GAME without a tray skips it.
        supply.Init();
        supply.PlayGame();
        for (int32_t i = 0; i < ConstData::blockCount; ++i) supply.CreateBlock(i);
    }
    // A game after its one continue ends at the next dead end.
    g.isRetryCoin = j.contains("isRetryCoin") && j["isRetryCoin"].get<bool>();
    g.isRetryAD = j.contains("isRetryAD") && j["isRetryAD"].get<bool>();
    g.SetState(state);

    Data& data = DataManager::data();
    // The saved coins change only when the file names them, and both counters are set so that they
    // agree.
    if (j.contains("coin")) {
        data.coin((int32_t)coin);
        data.uiCoin((int32_t)coin);
    }
    // A best score of 0, or none in the file, keeps the saved one.
    if (best > 0) data.bestScore(best);
    data.tutorial(TUTORIAL_TYPE::NONE);
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    // A laid-out board is what the developer wants to see: the first-minute screens (the
    // consents, today's bonus) count as done, so the intro goes straight to the game.
    PlayerPrefs::SetInt(SceneIntro::kKeyTermKR, 1);
    PlayerPrefs::SetInt(SceneIntro::kKeyAcceptEU, 1);
    // The ad network's own form too (a locale without a country is asked the European one).
    PlayerPrefs::SetInt(SimulatedConsent::kAnswerKey, 1);
    // Midnight UTC of the current day: at 15:20 the reward counts as taken at 00:00 today.
    data.dailyBonusData.rewardTime = Util::UtcClock::StartOfDay(Util::UtcClock::Now());
    ConstellationManager::Instance().CheckEnableAppearStar();
    return true;
}

}  // namespace

std::optional<Drag> ParseDrag(const std::string& text) {
    Drag d;
    char tail = 0;
    // The extra %c catches text after the slot: "3,4,1" reads three items and passes, while
    // "3,4,1x" reads four and is refused. "3,4" reads two and takes slot 0.
    int n = std::sscanf(text.c_str(), "%d,%d,%d%c", &d.x, &d.y, &d.slot, &tail);
    if (n == 2) d.slot = 0;
    if ((n != 2 && n != 3) || d.x < 0 || d.x >= ConstData::mapLength || d.y < 0 ||
        d.y >= ConstData::mapLength || d.slot < 0 || d.slot >= ConstData::blockCount)
        return std::nullopt;
    return d;
}

// Presses at the block's own position. False means the slot has no block yet and no input was
// sent, so the caller can try again on a later frame.
bool PressTrayBlock(const Drag& drag) {
    BlockManager* tray = Tray();
    GameBlock* block = tray ? tray->GetGameBlock(drag.slot) : nullptr;
    if (!block || !block->slotData() || !block->slotData()->blockData) return false;
    Input::SimulatePointerDown(ScreenOf(block->position()).xy());
    return true;
}

// t runs from 0 at the slot to 1 at the target, in a straight line. The position depends on t
// alone and not on earlier calls, so steps can be of any size.
void MoveHeldBlock(const Drag& drag, float t) {
    BlockManager* tray = Tray();
    GameBlock* block = tray ? tray->GetGameBlock(drag.slot) : nullptr;
    if (!block || !block->slotData() || !block->slotData()->blockData) return;
    const BlockData& shape = *block->slotData()->blockData;
    const float gap = ConstData::mapTileGap;
    // Where the held block's centre sits when a drop would put it at the target, a third of a
    // cell off as a finger would hold it (the ghost then shows beside it), and the pointer
    // below it that holds it there.
    constexpr float kOff = 0.3f;
    // For x = 3 and a shape centre of 1, the block's centre goes 4.3 tile gaps right of the cell
    // origin. The 0.3 must stay under half a cell, or the next cell would be nearer than the
    // target.
    Vector3 centre =
        tray->position() + BoardLayout::kCellOrigin +
        Vector3{(drag.x + shape.centerX + kOff) * gap, (drag.y + shape.centerY + kOff) * gap, 0};
    // The hold position for a pointer at zero is the offset between pointer and held block; taking
    // it off the centre gives the place the pointer must go.
    Vector3 lift = block->GetHoldPosition({0, 0, 0});
    Vector3 target = centre - lift;
    // Without a slot object the move starts at the target, so every t gives the same point.
    Vector3 from = tray->GetSlot(drag.slot) ? tray->GetSlot(drag.slot)->position() : target;
    Vector3 p = from + (target - from) * t;
    Input::SimulatePointerMove(ScreenOf(p).xy());
}

// Gives the two ends of a drag in screen coordinates without sending input: where PressTrayBlock
// presses, and where MoveHeldBlock has the pointer at t = 1. Its formula must change together with
// that method's. On false, neither output is written.
bool DragPoints(const Drag& drag, Vector2& press, Vector2& over) {
    BlockManager* tray = Tray();
    GameBlock* block = tray ? tray->GetGameBlock(drag.slot) : nullptr;
    if (!block || !block->slotData() || !block->slotData()->blockData) return false;
    press = ScreenOf(block->position()).xy();
    const BlockData& shape = *block->slotData()->blockData;
    const float gap = ConstData::mapTileGap;
    constexpr float kOff = 0.3f;  // as MoveHeldBlock holds it
    Vector3 centre =
        tray->position() + BoardLayout::kCellOrigin +
        Vector3{(drag.x + shape.centerX + kOff) * gap, (drag.y + shape.centerY + kOff) * gap, 0};
    over = ScreenOf(centre - block->GetHoldPosition({0, 0, 0})).xy();
    return true;
}

void ReleaseHeldBlock() {
    // Lets go where the pointer already is, so the drop uses the position of the last move.
    Input::SimulatePointerUp(Input::mousePosition());
}

void LogSounds() {
    // The handler captures nothing, so it can stay registered for the rest of the run.
    Audio::onPlayOneShot.Add(
        [](const AudioClip& clip, float) { Debug::Log("Sound: " + clip.name()); }, nullptr);
}

}  // namespace DevScenario
