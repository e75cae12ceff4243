/*
 * Runs the game flow without a window, one fixed frame at a time. Open must come first, then
 * StartGame, which builds the node tree that stepping, dropping and the idle checks all use; Close
 * takes it down again. Drops go in through the tray's callbacks, and their effects play out over
 * the frames that follow.
 */
#include "tools/sim/SimWorld.h"

#include <filesystem>

#include "constellation/ConstellationManager.h"
#include "core/ModelStartup.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"

bool SimWorld::Open(const std::optional<std::string>& dataDir, uint64_t seed, std::string& error) {
    Debug::SetQuiet(true);
    Time::Reset();
    // Seeded before any data is loaded, so random draws made while loading also follow from the
    // seed.
    Random::InitState(seed);
    if (dataDir) {
        // A store that cannot take writes now still loads what it can; the save at the end
        // reports whether progress reached the disk.
        PlayerPrefs::Open(*dataDir);
    } else {
        PlayerPrefs::OpenInMemory();
    }
    return ModelStartup::LoadPlayerData(error);
}

void SimWorld::StartGame() {
    m_root = std::make_unique<Node>("SceneMain");
    m_root->SetActive(true);  // the scene is on stage before its controller starts
    m_popups = m_root->AddChild<HeadlessPopups>();
    m_game = m_root->AddChild<GameManager>();
    m_game->SetViews(nullptr, &m_tray, nullptr);
    m_game->SetPopups(m_popups);
    // Last, so the controller starts with its views and popups already set.
    m_game->Init();
}

void SimWorld::Close() {
    // Both raw pointers lead into this tree, so they are cleared with it. The store closes last,
    // after the nodes and routines are gone.
    m_root.reset();
    m_game = nullptr;
    m_popups = nullptr;
    RoutineScheduler::StopAll();
    PlayerPrefs::Close();
}

void SimWorld::Step() {
    Time::Advance(kFrame);
    m_root->UpdateTree();
    RoutineScheduler::Tick();
    // The window's constellation panel moves on to the next constellation once its
    // completion has played; without a panel that happens on the next frame.
    Data& data = DataManager::data();
    if (data.ingameConstellationData != data.currentConstellationData)
        ConstellationManager::Instance().SetIngameConstellationData();
    m_root->LateUpdateTree();
    Node::ProcessDestroyed();
}

bool SimWorld::IsIdle() const {
    return m_popups->IsIdle() && !m_game->IsBusy();
}

bool SimWorld::AcceptsInput() const {
    const IngameData& g = DataManager::ingame();
    if (g.isPause) return false;
    return g.state == GAME_STATE::TUTORIAL || g.state == GAME_STATE::PLAY_FIRST ||
           g.state == GAME_STATE::PLAY_SECOND;
}

void SimWorld::Drop(int32_t slot, int32_t x, int32_t y) {
    SlotData& s = *DataManager::ingame().slotData[slot];
    // Wires the drop as a real one: the drag callback runs first, then the release, both for the
    // same cell.
    m_tray.actionDragBlock(x, y, s, &m_block);
    m_tray.actionPutBlock(x, y, s, &m_block);
}

bool SimWorld::RunUntilIdle(bool answerEveryPopup, int32_t maxFrames) {
    m_popups->autoClose = false;
    for (int32_t i = 0; i < maxFrames; ++i) {
        const auto& open = m_popups->openPopups();
        // Without answerEveryPopup, another popup at the front is left open and does not count as
        // waiting, so the call can return true while IsIdle() is still false.
        bool waiting =
            !open.empty() && (answerEveryPopup || open.front() == HeadlessPopups::POPUP::NEW_BLOCK);
        if (!waiting && !m_game->IsBusy()) return true;
        if (waiting) m_popups->CloseNext();
        Step();
    }
    // The default limit of 100000 frames is about 28 minutes of game time.
    return false;
}

const char* SimWorld::StateName(GAME_STATE s) {
    switch (s) {
        case GAME_STATE::TUTORIAL:
            return "TUTORIAL";
        case GAME_STATE::NEW_GAME:
            return "NEW_GAME";
        case GAME_STATE::PLAY_FIRST:
            return "PLAY_FIRST";
        case GAME_STATE::PLAY_SECOND:
            return "PLAY_SECOND";
        case GAME_STATE::CONTINUE:
            return "CONTINUE";
        case GAME_STATE::RETRY:
            return "RETRY";
        case GAME_STATE::END:
            return "END";
    }
    return "";
}
