/*
 * Lets a test play the part of the tray: the controller hands its put and drag callbacks to the
 * recording view, and Drop and Drag call them with a slot's live data. Effects come back as the
 * view's counters and lists, and as the controller's lastPut. SetUp only wires the objects
 * together, so a test must choose a starting state and call Init itself or use StartNewGame.
 */
#pragma once
// A started game controller under a root node, with headless popups and a tray view that
// records what the controller asked of it.
#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "core/HeadlessPopups.h"
#include "data/SaveKeyString.h"
#include "tests/core/CoreFixture.h"

class RecordingBlockView final : public IBlockView {
  public:
    void CreateBlock() override {}
    void SetAction(BlockCallback put, BlockCallback drag) override {
        actionPutBlock = std::move(put);
        actionDragBlock = std::move(drag);
    }
    void SetBlock() override {}
    void SetBlock(int32_t) override {}
    void MoveSlot() override {}
    void ShowFirstEffect() override {}
    void SortBlock(int32_t) override {}
    void SetEnablePutBlock(int32_t) override {}
    void ShowEnableBlock(int32_t x, int32_t y, const SlotData&) override {
        ++ghostShown;
        ghostX = x;
        ghostY = y;
    }
    void HideEnableBlock() override { ++ghostHidden; }
    void ShowNoTouchEffect(int32_t slotIndex) override { noTouchSlots.push_back(slotIndex); }
    void StopNoTouchEffect() override { ++noTouchStops; }
    void BackPosition(int32_t slotIndex, IGameBlockView*) override { backs.push_back(slotIndex); }

    BlockCallback actionPutBlock, actionDragBlock;
    // The ghost cell starts at -1, which tells "never shown" apart from cell (0, 0).
    int ghostShown = 0, ghostHidden = 0, ghostX = -1, ghostY = -1, noTouchStops = 0;
    std::vector<int32_t> noTouchSlots, backs;
};

class GameFixture : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        root = std::make_unique<Node>("root");
        root->SetActive(true);
        popups = root->AddChild<HeadlessPopups>();
        game = root->AddChild<GameManager>();
        game->SetViews(nullptr, &tray, nullptr);
        game->SetPopups(popups);
    }
    void TearDown() override {
        // The controller holds a plain pointer to the tray and works on the shared data, so the
        // node tree goes first, while both still exist. The popups and game pointers dangle from
        // here on.
        root.reset();
        CoreFixture::TearDown();
    }
    // Starts as after a finished tutorial: a new game.
    void StartNewGame() {
        // This must be set before Init, which enters the tutorial when the value is 0.
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        G().SetState(GAME_STATE::NEW_GAME);
        game->Init();
    }
    void Frames(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) StepFrame(*root, dt);
    }
    void Drop(int32_t slot, int32_t x, int32_t y) {
        NullGameBlockView block;
        tray.actionPutBlock(x, y, *G().slotData[slot], &block);
    }
    void Drag(int32_t slot, int32_t x, int32_t y) {
        NullGameBlockView block;
        tray.actionDragBlock(x, y, *G().slotData[slot], &block);
    }
    // Runs frames until popups and sequences are done (bounded).
    void Settle(int maxFrames = 600) {
        // With nothing pending no frame runs at all. The limit of 600 frames is ten seconds of
        // game time, and reaching it does not fail the test by itself.
        for (int i = 0; i < maxFrames && (!popups->IsIdle() || game->IsBusy()); ++i) Frames();
    }

    RecordingBlockView tray;
    std::unique_ptr<Node> root;
    HeadlessPopups* popups = nullptr;
    GameManager* game = nullptr;
};
