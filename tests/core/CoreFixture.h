/*
 * Returns the program-wide state the game relies on to a known start before a test and clears it
 * afterwards, so tests can share one process. The helpers edit that live state directly: board
 * text, tray slots and constellation tables go straight into what DataManager holds. StepFrame
 * moves the clock by a chosen amount, which keeps timed behaviour repeatable.
 */
#pragma once
// A fresh run for every test: in-memory store, the real tables from resources, an empty
// event queue and constellation manager, a reset clock and a seeded generator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "constellation/ConstellationDataLoader.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "core/BlockGameManager.h"
#include "core/BoardText.h"
#include "core/CoreLink.h"
#include "core/IngameData.h"
#include "data/ConstellationMapTableData.h"
#include "data/ConstellationTableData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/Table.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "util/Json.h"

class CoreFixture : public ::testing::Test {
  protected:
    // The store is opened and old data dropped before DataLoader::Load fills the tables. Seeding
    // comes before the load too, so random draws repeat from then on.
    void SetUp() override {
        Debug::SetQuiet(true);
        RoutineScheduler::StopAll();
        Time::Reset();
        PlayerPrefs::OpenInMemory();
        DataManager::ResetForTests();
        EventManager::ResetForTests();
        ConstellationManager::ResetForTests();
        CoreLink::PlayedSounds().clear();
        Random::InitState(7);
        DataLoader::Load();
        // A fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_GE(DataManager::data().blocks.size(), 30u);
    }
    void TearDown() override {
        // Routines stop first, before the data and managers they may refer to are reset.
        RoutineScheduler::StopAll();
        DataManager::ResetForTests();
        EventManager::ResetForTests();
        ConstellationManager::ResetForTests();
        Debug::SetQuiet(false);
    }

    static IngameData& G() { return DataManager::ingame(); }
    static Data& D() { return DataManager::data(); }
    static const BlockData& Block(size_t position) { return DataManager::data().blocks[position]; }

    static void Board(std::initializer_list<std::string_view> rows) {
        // The fatal assertion returns from this helper alone: unreadable rows fail the test, but
        // its body runs on.
        ASSERT_TRUE(BoardText::Read(rows, G()));
    }
    // Puts a block of the shape list into a tray slot.
    static SlotData& Offer(int32_t slot, size_t position,
                           TileData::TILE_TYPE type = TileData::TILE_TYPE::TYPE_01) {
        SlotData& s = *G().slotData[slot];
        // The position counts from zero in the block list and is not the block's index; position
        // 37, for example, holds index 38.
        s.blockData = Block(position);
        s.tileType = type;
        s.state = SlotData::SLOT_STATE::PUT_ENABLE;
        return s;
    }
    // Board text runs from the top row down while y counts up from the bottom, so Row(0) is the
    // last line and Row(5) the third.
    static std::string Row(int32_t y) { return BoardText::Write(G())[7 - y]; }

    // One constellation of `stars` small stars needing `need` each.
    static void OneConstellation(int32_t stars, int32_t need, int32_t reward = 100) {
        std::string pic = R"([{"index":1,"name":"Test","stars":[)";
        for (int32_t i = 0; i < stars; ++i)
            pic += (i ? "," : "") + std::string(R"({"index":)") + std::to_string(i + 1) +
                   R"(,"size":0,"x":0,"y":0,"start":1})";
        pic += "]}]";
        Table& t = DataManager::table();
        t.constellationMapTables = Util::Json::FromJsonArray<ConstellationMapTableData>(pic);
        auto rows = Util::Json::FromJsonArray<ConstellationTableData>(
            R"([{"index":1,"reward":)" + std::to_string(reward) +
            R"(,"name_key":"c1","needstar_s":)" + std::to_string(need) + R"(,"needstar_l":)" +
            std::to_string(need) + "}]");
        t.constellationTables.clear();
        for (auto& r : rows)
            t.constellationTables.push_back(std::make_shared<const ConstellationTableData>(r));
        D().constellationStarSaveDatas.clear();
        // Both tables must be replaced before this load, and the manager's Init comes last so that
        // it starts from the new constellation.
        D().constellationDatas = ConstellationDataLoader().Load();
        ConstellationManager::Instance().Init();
    }
};

// Frames as the app runs them: clock, updates, routines, late updates, destruction.
inline void StepFrame(Node& root, float dt = 1.0f / 60) {
    Time::Advance(dt);
    // Updates and routines run after the clock has moved, so a delay that ends in this frame can
    // be acted on in the same frame.
    root.UpdateTree();
    RoutineScheduler::Tick();
    root.LateUpdateTree();
    Node::ProcessDestroyed();
}
