// A stored game snapshot played by the real game controller on headless views. The input is
// [options byte][snapshot record bytes][move bytes][move count]: the snapshot is stored as the
// game stores it, the game resumes it, and each move drops a tray block on a cell, answering
// every popup. After every move the player's figures must stay sound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "constellation/ConstellationManager.h"
#include "constellation/EventManager.h"
#include "core/BoardViews.h"
#include "core/ConstData.h"
#include "core/GameManager.h"
#include "core/HeadlessPopups.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/DataManager.h"
#include "data/IngameDataSerializer.h"
#include "data/SaveKeyString.h"
#include "data/Table.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace {
const Table& Shipped() {
    static Table t = [] {
        Resources::SetRoot(ORRIVALE_SOURCE_RES_DIR);
        PlayerPrefs::OpenInMemory();
        Table loaded;
        DataLoader::Load(loaded);
        loaded.CheckConsistency();
        return loaded;
    }();
    return t;
}

void Step(Node& root) {
    Time::Advance(1.0f / 60);
    root.UpdateTree();
    RoutineScheduler::Tick();
    root.LateUpdateTree();
    Node::ProcessDestroyed();
}

bool AcceptsInput(const IngameData& g) {
    return !g.isPause && (g.state == GAME_STATE::TUTORIAL || g.state == GAME_STATE::PLAY_FIRST ||
                          g.state == GAME_STATE::PLAY_SECOND);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCheck::QuietOnce();
    const Table& shipped = Shipped();
    if (size < 2) return 0;
    const uint8_t options = data[0];
    size_t moves = data[size - 1] % 25;
    if (moves > size - 2) moves = size - 2;
    std::span<const uint8_t> snapshot(data + 1, size - 2 - moves);
    std::span<const uint8_t> moveBytes(data + 1 + snapshot.size(), moves);

    RoutineScheduler::StopAll();
    Time::Reset();
    DataManager::ResetForTests();
    EventManager::ResetForTests();
    ConstellationManager::ResetForTests();
    PlayerPrefs::DeleteAll();
    Random::InitState(options);
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, options & 1 ? 0 : 1);
    if (options & 2) PlayerPrefs::SetInt(SaveKeyString::COIN, INT32_MAX - 3);
    PlayerPrefs::SetString(SaveKeyString::INGAME, Util::Serialization::ToBase64(snapshot));

    DataManager::table() = shipped;
    Data& d = DataManager::data();
    DataLoader::Load(d);
    d.uiCoin(d.coin());
    ConstellationManager::Instance().Init();
    IngameData& g = DataManager::ingame();  // the stored snapshot, or a fresh game
    GameManager::SetStartState();

    // The state changes only through SetState, which tells its subscribers.
    GAME_STATE announced = g.state;
    auto root = std::make_unique<Node>("SceneMain");
    root->SetActive(true);
    g.eventChangeState.Add([&] { announced = g.state; }, root.get());
    auto* popups = root->AddChild<HeadlessPopups>();
    auto* game = root->AddChild<GameManager>();
    NullBlockView tray;
    NullGameBlockView held;
    game->SetViews(nullptr, &tray, nullptr);
    game->SetPopups(popups);
    game->Init();

    for (size_t m = 0; m <= moveBytes.size(); ++m) {
        for (int f = 0; f < 400 && (!popups->IsIdle() || game->IsBusy()); ++f) Step(*root);
        FUZZ_CHECK(g.state == announced);
        FUZZ_CHECK(d.coin() >= 0 && d.uiCoin() >= 0);
        FUZZ_CHECK(g.score >= 0);
        FUZZ_CHECK(g.combo >= 0 && g.combo <= ConstData::maxCombo);
        FUZZ_CHECK(g.putCount >= 0 && g.putCount <= ConstData::maxPutCount);
        // The snapshot taken at a pause reads back as the same game.
        std::string saved = Util::Serialization::GetSerializeToString(g);
        IngameData again;
        FUZZ_CHECK(Util::Serialization::GetDeserializeInto(saved, again));
        FUZZ_CHECK(Util::Serialization::GetSerializeToString(again) == saved);
        if (m == moveBytes.size() || !AcceptsInput(g)) break;
        uint8_t b = moveBytes[m];
        int32_t slot = (b >> 6) % ConstData::blockCount;
        int32_t x = (b >> 3) & 7, y = b & 7;
        SlotData& s = *g.slotData[slot];
        tray.actionDragBlock(x, y, s, &held);
        tray.actionPutBlock(x, y, s, &held);
        if (game->lastPut().accepted && g.state != GAME_STATE::TUTORIAL)
            FUZZ_CHECK(d.bestScore() >= g.score);
    }
    g.eventChangeState.Remove(root.get());
    root.reset();
    RoutineScheduler::StopAll();
    DataManager::ResetForTests();
    EventManager::ResetForTests();
    ConstellationManager::ResetForTests();
    return 0;
}
