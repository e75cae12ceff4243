/*
 * Plays a scripted scenario through the game flow and writes one JSON line per step, with the
 * outcome of the drop and the state after it. The world is opened before parsing, because the
 * parser needs the number of loaded blocks. Seeding, setup and start follow in that order, and
 * setup writes straight into the shared ingame data that the game then plays on. An unreadable or
 * invalid scenario returns 2, a world that cannot open returns 1.
 */
#include "tools/sim/Replay.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "constellation/ConstellationManager.h"
#include "core/BlockGameManager.h"
#include "core/BoardText.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/FileRead.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "tools/sim/Scenario.h"
#include "tools/sim/SimWorld.h"

namespace {

using ojson = nlohmann::ordered_json;
using SLOT_STATE = SlotData::SLOT_STATE;

// Replaces the whole tray: a slot without an entry is left empty, so nothing of the previous tray
// remains.
void ApplyTray(const std::array<std::optional<ScenarioSlot>, 3>& tray) {
    IngameData& g = DataManager::ingame();
    const auto& blocks = DataManager::data().blocks;
    for (int32_t i = 0; i < 3; ++i) {
        SlotData& slot = *g.slotData[i];
        slot.SetEmpty();
        if (!tray[i]) continue;
        const ScenarioSlot& s = *tray[i];
        // The block number counts from 0 and has to be below the table's size, which is the limit
        // handed to the parser.
        slot.blockData = blocks[s.block];
        for (auto [tile, coin] : s.coins)
            slot.blockData->tiles[tile].coinType = static_cast<TileData::COIN_TYPE>(coin);
        for (int32_t tile : s.stars) slot.blockData->tiles[tile].isStar = true;
        slot.tileType = static_cast<TileData::TILE_TYPE>(s.tileType);
        // Marked as placeable without testing whether the block fits the board.
        slot.state = SLOT_STATE::PUT_ENABLE;
    }
    ConstellationManager::Instance().CheckEnableAppearStar();
}

void Setup(const Scenario& sc) {
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    Data& data = DataManager::data();
    data.coin(sc.coin);
    data.uiCoin(sc.coin);
    IngameData& g = DataManager::ingame();
    // Comes before the scenario's values, so that they are laid over a fresh state.
    g.Reset();
    g.combo = sc.combo;
    g.putCount = sc.putCount;
    g.score = sc.score;
    if (!sc.board.empty()) BoardText::Read(std::span<const std::string>(sc.board), g);
    // A coin or star for an empty cell is skipped without a message, so the board text has to be
    // read first.
    for (const auto& c : sc.boardCoins)
        if (!g.Tile(c[0], c[1]).IsEmpty())
            g.Tile(c[0], c[1]).coinType = static_cast<TileData::COIN_TYPE>(c[2]);
    for (const auto& s : sc.boardStars)
        if (!g.Tile(s[0], s[1]).IsEmpty()) g.Tile(s[0], s[1]).isStar = true;
    g.SetState(sc.state);
    // The first step's tray is part of the starting position and has to be there before the game
    // starts.
    if (!sc.steps.empty() && sc.steps[0].tray) {
        ApplyTray(*sc.steps[0].tray);
    } else {
        // Without a tray from the scenario the game offers three blocks as it would.
        BlockGameManager supply;
        supply.Init();
        supply.PlayGame();
        for (int32_t i = 0; i < 3; ++i) supply.CreateBlock(i);
    }
    ConstellationManager::Instance().CheckEnableAppearStar();
}

// Writes null for a slot without a block, else one less than the block's index, so index 5 appears
// as 4.
ojson TrayJson() {
    ojson tray = ojson::array();
    for (const auto& slot : DataManager::ingame().slotData) {
        if (slot->state == SLOT_STATE::EMPTY || !slot->blockData)
            tray.push_back(nullptr);
        else
            tray.push_back(slot->blockData->index - 1);
    }
    return tray;
}

// One value can hold several flags. The table fixes their order in the output, and NONE gives an
// empty array.
ojson FlagsJson(EXCLAMATION_TYPE f) {
    ojson flags = ojson::array();
    const std::pair<EXCLAMATION_TYPE, const char*> names[] = {
        {EXCLAMATION_TYPE::REMOVE_LINE, "REMOVE_LINE"},
        {EXCLAMATION_TYPE::EDGE, "EDGE"},
        {EXCLAMATION_TYPE::GAP, "GAP"},
        {EXCLAMATION_TYPE::PERFECT, "PERFECT"},
        {EXCLAMATION_TYPE::COMBO, "COMBO"}};
    for (auto [flag, name] : names)
        if (HasFlag(f, flag)) flags.push_back(name);
    return flags;
}

}  // namespace

int Replay::Run(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string why;
    auto text = FileRead::Whole(path, Scenario::kMaxFileBytes, why);
    if (!text) {
        err << "orrivale-sim: cannot read scenario: " << why << "\n";
        return 2;
    }

    SimWorld world;
    std::string error;
    // Opened without a data directory and with a temporary seed of 0; the scenario's own seed
    // takes over once it is parsed.
    if (!world.Open(std::nullopt, 0, error)) {
        err << "orrivale-sim: " << error << "\n";
        return 1;
    }
    auto sc = Scenario::Parse(*text, DataManager::data().blocks.size(), error);
    if (!sc) {
        err << "orrivale-sim: invalid scenario " << path << ": " << error << "\n";
        return 2;
    }
    // Has to come before Setup, which may create blocks itself.
    Random::InitState((uint64_t)sc->seed);
    Setup(*sc);
    world.StartGame();
    world.RunUntilIdle(false);

    IngameData& g = DataManager::ingame();
    for (size_t i = 0; i < sc->steps.size(); ++i) {
        const ScenarioStep& step = sc->steps[i];
        // Step 0 is left out because Setup has already applied its tray.
        if (step.tray && i > 0) ApplyTray(*step.tray);
        bool accepted = false;
        GameManager::PutReport report;
        // A step that cannot be played is no error: it is reported as not accepted and the next
        // step still runs.
        if (world.AcceptsInput() && g.slotData[step.slot]->state != SLOT_STATE::EMPTY) {
            world.Drop(step.slot, step.x, step.y);
            // Taken before the flow runs on, while it is still the report of this drop.
            report = world.game().lastPut();
            accepted = report.accepted;
            world.RunUntilIdle(false);
        }
        ojson line;
        line["step"] = i;
        line["accepted"] = accepted;
        ojson lines = ojson::array();
        if (accepted)
            for (const auto& l : report.lines) {
                if (!l.isEnable) break;
                // Adds a pair such as ["V", 3]. As lines is already an array, the pair goes in as
                // an inner array, not as a key and its value.
                lines.push_back(
                    {l.direcion == RemoveLineData::REMOVE_DIRECTION::VERTICAL ? "V" : "H",
                     l.position});
            }
        line["lines"] = std::move(lines);
        // A refused drop gives 0, and likewise no flags and 0 stars, so the keys are the same on
        // each line.
        line["point"] = accepted ? report.point.point : 0;
        line["flags"] = FlagsJson(accepted ? report.point.exclamationType : EXCLAMATION_TYPE::NONE);
        // These values are read from the live data after the flow has settled, so they also hold
        // for a refused step.
        line["combo"] = g.combo;
        line["putCount"] = g.putCount;
        line["score"] = g.score;
        line["coin"] = DataManager::data().coin();
        line["stars"] = accepted ? report.stars : 0;
        line["state"] = SimWorld::StateName(g.state);
        ojson board = ojson::array();
        for (const auto& row : BoardText::Write(g)) board.push_back(row);
        line["board"] = std::move(board);
        line["tray"] = TrayJson();
        out << line.dump() << "\n";
    }
    world.Close();
    return 0;
}
