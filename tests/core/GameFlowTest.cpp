#include <gtest/gtest.h>

#include <algorithm>

#include "constellation/EventNewBlock.h"
#include "tests/core/GameFixture.h"

namespace {

using SLOT_STATE = SlotData::SLOT_STATE;
using SFX = CoreLink::SFX_TYPE;
using POPUP = HeadlessPopups::POPUP;

constexpr size_t kSingle = 0;
constexpr size_t kSquare3 = 37;
constexpr int32_t kSquare3Index = 38;

// Full but for (3, 5): a single tile there clears row 5 and column 3 (330 points), and a 3 x 3
// square then fits nowhere.
const std::initializer_list<std::string_view> kCrossFull = {
    "11111111", "11111111", "111.1111", "11111111", "11111111", "11111111", "11111111", "11111111"};

class Flow : public GameFixture {
  protected:
    // Every later draw is a 3 x 3 square; rows 2 and 3 unlock at 40 and 80 points.
    void SquaresOnly() {
        DataManager::table().spwanTables = {{kSquare3Index, 10, 0},
                                            {kSquare3Index, 10, 0},
                                            {kSquare3Index, 5, 40},
                                            {kSquare3Index, 5, 80},
                                            {kSquare3Index, 5, 100000}};
    }
    // A dead end on the next drop: only the single tile fits, and it leaves no room.
    void DeadEndTray() {
        Board(kCrossFull);
        Offer(0, kSingle);
        Offer(1, kSquare3);
        Offer(2, kSquare3);
    }
    int Opened(const char* name) const {
        return (int)std::count(popups->history.begin(), popups->history.end(), name);
    }
};

TEST_F(Flow, TwoUnlocksPlayTwoPopupsInOrderBeforeTheGameOverTest) {
    SquaresOnly();
    popups->autoClose = false;
    StartNewGame();
    Settle();
    DeadEndTray();
    Drop(0, 3, 5);
    ASSERT_TRUE(game->lastPut().accepted);
    EXPECT_GE(G().score, 80);

    // First popup open: its event shows the block at the spawn row's own position.
    ASSERT_EQ(popups->openPopups().size(), 1u);
    auto first = std::dynamic_pointer_cast<EventNewBlock>(EventManager::GetNextEvent());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->newBlockData.index, 3);
    Frames(3);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);  // nothing fits, but the test waits
    ASSERT_TRUE(popups->CloseNext());
    Frames(1);
    ASSERT_EQ(popups->openPopups().size(), 1u);
    auto second = std::dynamic_pointer_cast<EventNewBlock>(EventManager::GetNextEvent());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->newBlockData.index, 4);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    ASSERT_TRUE(popups->CloseNext());
    Frames(1);
    EXPECT_FALSE(EventManager::IsEnableEvent());
    EXPECT_EQ(G().state, GAME_STATE::CONTINUE);
    EXPECT_EQ(Opened("UIPopupNewBlock"), 2);
    EXPECT_EQ(Opened("UIPopupContinue"), 1);
}

TEST_F(Flow, ContinueWithCoinsThenEndThenNewGame) {
    SquaresOnly();
    StartNewGame();
    Settle();
    D().coin(600);
    D().uiCoin(600);
    DeadEndTray();
    Drop(0, 3, 5);
    Settle();
    // Continued: paid, board cleared, second life.
    EXPECT_EQ(popups->continuesTaken, 1);
    EXPECT_EQ(D().coin(), 100);
    EXPECT_EQ(D().uiCoin(), 100);
    EXPECT_TRUE(G().isRetryCoin);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_SECOND);
    EXPECT_EQ(G().saveState, SAVE_GAME_STATE::PLAY_SECOND);
    EXPECT_TRUE(game->blockGameManager()->IsEmptyMapTile());
    int64_t score = G().score;

    // The next dead end goes straight to the end: no second continue offer.
    popups->autoClose = false;
    DeadEndTray();
    Drop(0, 3, 5);
    EXPECT_EQ(G().state, GAME_STATE::END);
    EXPECT_EQ(G().saveState, SAVE_GAME_STATE::NEW_GAME);
    ASSERT_EQ(popups->openPopups().size(), 1u);
    EXPECT_EQ(popups->openPopups().front(), POPUP::NEW_RECORD);
    EXPECT_EQ(Opened("UIPopupContinue"), 1);
    EXPECT_NE(
        std::find(CoreLink::PlayedSounds().begin(), CoreLink::PlayedSounds().end(), SFX::GAMEOVER),
        CoreLink::PlayedSounds().end());
    EXPECT_GT(G().score, score);
    popups->autoClose = true;
    Settle();
    EXPECT_EQ(Opened("UIPopupResult"), 1);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    EXPECT_EQ(G().score, 0);
    EXPECT_FALSE(G().isRetryCoin);
    EXPECT_EQ(G().combo, 2);  // two clearing drops in a row carry into the new game
}

TEST_F(Flow, DeclinedContinueEndsWithTheResult) {
    SquaresOnly();
    StartNewGame();
    Settle();
    D().bestScore(1000000);
    DeadEndTray();
    Drop(0, 3, 5);
    Settle();
    EXPECT_EQ(popups->continuesTaken, 0);
    EXPECT_EQ(Opened("UIPopupContinue"), 1);
    EXPECT_EQ(Opened("UIPopupNewRecord"), 0);
    EXPECT_EQ(Opened("UIPopupResult"), 1);
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
}

TEST_F(Flow, ReviewOnceAfterTenMinutesThenTheResult) {
    SquaresOnly();
    StartNewGame();
    Settle();
    Time::Advance(601.0f);
    DeadEndTray();
    Drop(0, 3, 5);
    Settle();
    EXPECT_EQ(Opened("UIpopupReview"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::IS_SHOW_REVIEWPOPUP), 1);
    EXPECT_EQ(Opened("UIPopupNewRecord") + Opened("UIPopupResult") >= 1, true);
    DeadEndTray();
    Drop(0, 3, 5);
    Settle();
    EXPECT_EQ(Opened("UIpopupReview"), 1);
}

TEST_F(Flow, TutorialRefusesOtherCellsAndCarriesItsPoints) {
    OneConstellation(10, 1);
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 0);
    game->Init();
    EXPECT_EQ(G().state, GAME_STATE::TUTORIAL);
    EXPECT_EQ(Opened("UIPopupTutorial"), 1);
    struct Step {
        TUTORIAL_TYPE step;
        int32_t x, y;
    };
    for (Step s : {Step{TUTORIAL_TYPE::TUTORIAL_01, 1, 2}, Step{TUTORIAL_TYPE::TUTORIAL_02, 1, 1},
                   Step{TUTORIAL_TYPE::TUTORIAL_03, 2, 2}}) {
        ASSERT_EQ(D().tutorial(), s.step);
        ASSERT_EQ(G().slotData[1]->state, SLOT_STATE::PUT_ENABLE);
        auto board = BoardText::Write(G());
        // One cell off, where the block may well fit: refused and back to its slot.
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, -1}, std::pair{-1, 0}}) {
            size_t backs = tray.backs.size();
            Drop(1, s.x + dx, s.y + dy);
            EXPECT_FALSE(game->lastPut().accepted);
            EXPECT_EQ(tray.backs.size(), backs + 1);
            EXPECT_EQ(CoreLink::PlayedSounds().back(), SFX::MISS_BLOCK);
            EXPECT_EQ(BoardText::Write(G()), board);
        }
        Drop(1, s.x, s.y);
        EXPECT_TRUE(game->lastPut().accepted);
        EXPECT_TRUE(game->blockGameManager()->IsEmptyMapTile());
        EXPECT_EQ(G().slotData[1]->state, SLOT_STATE::EMPTY);
        Frames(70);  // the next step comes one second later
    }
    EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::TUTORIAL), 1);
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::NONE);  // the overlay closed itself
    EXPECT_EQ(G().score, 56 + 180 + 2520);
    EXPECT_EQ(G().putCount, 0);
    EXPECT_EQ(G().combo, 0);
    for (auto& slot : G().slotData) EXPECT_EQ(slot->state, SLOT_STATE::PUT_ENABLE);
    // The seven tutorial stars went to the constellation.
    int lit = 0;
    for (auto& star : D().currentConstellationData->starDatas) lit += star->isClear;
    EXPECT_EQ(lit, 7);
}

TEST_F(Flow, TutorialRefusesAShapeThatDoesNotFitItsCell) {
    // A table whose first tutorial shape is ten cells wide (the loader allows that): the
    // tutorial cell alone must not let it be written past the board.
    BlockData wide;
    for (int32_t x = 0; x < 10; ++x) wide.tiles.emplace_back(x, 0);
    wide.index = D().blocks[20].index;
    wide.minX = 0;
    wide.maxX = 9;
    D().blocks[20] = wide;
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 0);
    game->Init();
    ASSERT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_01);
    auto board = BoardText::Write(G());
    Drag(1, 1, 2);
    EXPECT_EQ(tray.ghostShown, 0);
    Drop(1, 1, 2);
    EXPECT_FALSE(game->lastPut().accepted);
    EXPECT_EQ(tray.backs.size(), 1u);
    EXPECT_EQ(BoardText::Write(G()), board);
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_01);
}

TEST_F(Flow, IdleHintAfterTenSecondsStopsOnDragAndWaitsForPopups) {
    StartNewGame();
    Settle();
    Frames(590);
    EXPECT_TRUE(tray.noTouchSlots.empty());
    Frames(15);
    ASSERT_EQ(tray.noTouchSlots.size(), 1u);
    Frames(700);
    EXPECT_EQ(tray.noTouchSlots.size(), 1u);  // once until the next drag
    Drag(0, 0, 0);
    EXPECT_EQ(tray.noTouchStops, 1);
    G().isPause = true;
    Frames(700);
    EXPECT_EQ(tray.noTouchSlots.size(), 1u);
    G().isPause = false;
    Frames(610);
    EXPECT_EQ(tray.noTouchSlots.size(), 2u);
}

// A game left alone settles: the hint hops a few laps, then rests for as long as nobody
// drags (a still screen costs nothing); the next drag starts a fresh ten-second count. A
// popup over the board stops the hint too, and the count goes on where it was afterwards.
TEST_F(Flow, IdleHintRestsAfterAFewLapsUntilTheNextDrag) {
    StartNewGame();
    Settle();
    Frames(605);  // 10.1 s
    ASSERT_EQ(tray.noTouchSlots.size(), 1u);
    EXPECT_EQ(tray.noTouchStops, 0);
    Frames(60 * 30);  // 40 s without a drag
    EXPECT_EQ(tray.noTouchSlots.size(), 1u);
    EXPECT_EQ(tray.noTouchStops, 1);  // rested, well before 30 s without input
    Drag(0, 0, 0);
    EXPECT_EQ(tray.noTouchStops, 1);
    Frames(605);
    EXPECT_EQ(tray.noTouchSlots.size(), 2u);
    G().isPause = true;
    Frames(2);
    EXPECT_EQ(tray.noTouchStops, 2);
    Frames(60 * 60);
    EXPECT_EQ(tray.noTouchSlots.size(), 2u);
    G().isPause = false;
    Frames(2);
    EXPECT_EQ(tray.noTouchSlots.size(), 3u);  // the laps it had left
    Frames(60 * 30);
    EXPECT_EQ(tray.noTouchStops, 3);
    EXPECT_EQ(tray.noTouchSlots.size(), 3u);
}

TEST_F(Flow, DragPreviewShowsGhostAndRetestsAfterAnIllegalCell) {
    StartNewGame();
    Settle();
    Offer(0, kSingle);
    Drag(0, 0, 0);
    EXPECT_EQ(tray.ghostShown, 1);
    EXPECT_EQ(tray.ghostX, 0);
    Drag(0, 0, 0);  // same cell: nothing redone
    EXPECT_EQ(tray.ghostShown, 1);
    Drag(0, -3, 0);
    EXPECT_EQ(tray.ghostShown, 1);
    int hidden = tray.ghostHidden;
    Drag(0, 0, 0);
    EXPECT_EQ(tray.ghostShown, 2);
    Drop(0, 9, 9);
    EXPECT_FALSE(game->lastPut().accepted);
    EXPECT_GT(tray.ghostHidden, hidden);
    Drop(0, 0, 0);
    EXPECT_TRUE(game->lastPut().accepted);
    EXPECT_EQ(G().putCount, 1);
}

// A held block that goes back to its tray without a drop (here: a popup opens, so the tray
// stops reporting drag frames) must not leave the board's line preview or a stale remembered
// cell behind; the next drag over the same cell shows its ghost again.
TEST_F(Flow, BlockTakenBackWithoutADropClearsThePreview) {
    struct MapRecorder final : IMapView {
        void Init() override {}
        void Release() override {}
        void SetMapTileColor(Color) override {}
        void SetMap(bool) override {}
        void PutBlock(int32_t, int32_t, const SlotData&) override {}
        void ChangeRemoveableLine(const RemoveLineArray& lines, TileData::TILE_TYPE) override {
            if (lines[0].isEnable) ++previews;
        }
        void ResetMapTileType() override { ++resets; }
        void RemoveLine(const RemoveLineArray&) override {}
        void SetGuideTile(bool, PositionData, const BlockData*) override {}
        void SetTutorialGuide(bool) override {}
        Routine ShowFirstEffect() override { co_return; }
        Routine ShowContinueEffect() override { co_return; }
        Routine ShowEndEffect() override { co_return; }
        int previews = 0, resets = 0;
    } map;
    game->SetViews(&map, &tray, nullptr);
    StartNewGame();
    Settle();
    Board({"........", "........", "........", "........", "........", "........", "........",
           ".1111111"});
    Offer(0, kSingle);

    // Held over (0, 0) for a few frames: row 0 previews once, nothing is taken back.
    for (int i = 0; i < 3; ++i) {
        Drag(0, 0, 0);
        Frames();
    }
    EXPECT_EQ(map.previews, 1);
    EXPECT_EQ(tray.ghostShown, 1);
    const int resets = map.resets, hidden = tray.ghostHidden;

    // A frame without a drag report: the block went back to its slot.
    Frames();
    EXPECT_GT(map.resets, resets);
    EXPECT_GT(tray.ghostHidden, hidden);
    const int after = map.resets;
    Frames(3);
    EXPECT_EQ(map.resets, after);  // once, not every idle frame

    Drag(0, 0, 0);
    EXPECT_EQ(tray.ghostShown, 2);
    EXPECT_EQ(map.previews, 2);
    Frames();
    Drop(0, 0, 0);
    EXPECT_TRUE(game->lastPut().accepted);
}

struct ResumeCase {
    const char* name;
    GAME_STATE storedState;
    bool retryCoin;
    GAME_STATE startState;  // after start-up
    bool boardKept;
};

class Resume : public Flow, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, StoredGameResumesOrStartsAfresh) {
    const ResumeCase& c = GetParam();
    StartNewGame();
    Settle();
    Board({"........", "........", "........", "........", "........", "..2.....", ".33.....",
           "111....."});
    G().score = 77;
    G().combo = 2;
    G().putCount = 9;
    G().isRetryCoin = c.retryCoin;
    G().Tile(0, 0).coinType = TileData::COIN_TYPE::THREE;
    G().state = c.storedState;
    G().SetSaveState();
    int32_t offered = G().slotData[1]->blockData->index;
    DataManager::Save();
    root.reset();

    // Next launch: the store survives, everything else starts afresh.
    DataManager::ResetForTests();
    EventManager::ResetForTests();
    ConstellationManager::ResetForTests();
    DataLoader::Load();
    SquaresOnly();  // before the supply state is rebuilt from the score
    GameManager::SetStartState();
    EXPECT_EQ(G().state, c.startState) << c.name;
    root = std::make_unique<Node>("root");
    root->SetActive(true);
    popups = root->AddChild<HeadlessPopups>();
    popups->autoClose = false;
    game = root->AddChild<GameManager>();
    game->SetViews(nullptr, &tray, nullptr);
    game->SetPopups(popups);
    game->Init();
    Frames(2);
    if (c.boardKept) {
        EXPECT_EQ(G().score, 77);
        EXPECT_EQ(G().combo, 2);
        EXPECT_EQ(G().putCount, 9);
        EXPECT_EQ(BoardText::Write(G())[7], "111.....");
        EXPECT_EQ(G().Tile(0, 0).coinType, TileData::COIN_TYPE::THREE);
        EXPECT_EQ(G().slotData[1]->blockData->index, offered);
        EXPECT_EQ(G().state, c.storedState);
    } else {
        EXPECT_EQ(G().score, 0);
        EXPECT_EQ(G().putCount, 0);
        EXPECT_EQ(G().combo, 2);
        EXPECT_TRUE(game->blockGameManager()->IsEmptyMapTile());
        EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    }
    if (c.retryCoin) {
        // Already continued once: the next dead end ends the game at once.
        DeadEndTray();
        popups->autoClose = true;
        Drop(0, 3, 5);
        Settle();
        EXPECT_EQ(Opened("UIPopupContinue"), 0);
        EXPECT_EQ(Opened("UIPopupNewRecord") + Opened("UIPopupResult"), 2);
        EXPECT_EQ(G().state, GAME_STATE::PLAY_FIRST);  // and on to the next game
    }
}

INSTANTIATE_TEST_SUITE_P(
    SavedStates, Resume,
    ::testing::Values(
        ResumeCase{"new", GAME_STATE::END, false, GAME_STATE::NEW_GAME, false},
        ResumeCase{"continue", GAME_STATE::CONTINUE, false, GAME_STATE::NEW_GAME, false},
        ResumeCase{"first", GAME_STATE::PLAY_FIRST, false, GAME_STATE::PLAY_FIRST, true},
        ResumeCase{"second", GAME_STATE::PLAY_SECOND, true, GAME_STATE::PLAY_SECOND, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Flow, GameHeldAtTheContinueOfferReplaysItOnStart) {
    // A CONTINUE state reaching Init directly (not through start-up) shows the board, then
    // the offer again.
    StartNewGame();
    Settle();
    popups->autoClose = false;
    DeadEndTray();
    for (auto& s : G().slotData) s->state = SLOT_STATE::PUT_DISABLE;
    G().state = GAME_STATE::CONTINUE;
    game->Init();
    Frames(2);
    EXPECT_EQ(Opened("UIPopupContinue"), 1);
    EXPECT_TRUE(G().isPause);
}

TEST(IngameDataState, SaveStateFollowsTheStateTable) {
    struct Case {
        GAME_STATE state;
        SAVE_GAME_STATE save;
    };
    const Case cases[] = {
        {GAME_STATE::NEW_GAME, SAVE_GAME_STATE::PLAY_FIRST},
        {GAME_STATE::PLAY_FIRST, SAVE_GAME_STATE::PLAY_FIRST},
        {GAME_STATE::PLAY_SECOND, SAVE_GAME_STATE::PLAY_SECOND},
        {GAME_STATE::CONTINUE, SAVE_GAME_STATE::CONTINUE},
        {GAME_STATE::RETRY, SAVE_GAME_STATE::PLAY_SECOND},
        {GAME_STATE::END, SAVE_GAME_STATE::NEW_GAME},
    };
    IngameData g;
    int notified = 0;
    g.eventChangeState.Add([&] { ++notified; });
    for (const Case& c : cases) {
        g.saveState = SAVE_GAME_STATE::CONTINUE;
        g.SetState(c.state);
        EXPECT_EQ(g.saveState, c.save);
        g.SetState(GAME_STATE::TUTORIAL);  // TUTORIAL keeps whatever was there
        EXPECT_EQ(g.saveState, c.save);
    }
    EXPECT_EQ(notified, 12);
}

TEST_F(Flow, SetScoreZeroNeverLowersTheBest) {
    D().bestScore(500);
    int scoreEvents = 0;
    G().eventChangeScore.Add([&] { ++scoreEvents; });
    G().SetScore(0);
    EXPECT_EQ(D().bestScore(), 500);
    G().AddScore(600);
    EXPECT_EQ(D().bestScore(), 600);
    EXPECT_EQ(scoreEvents, 2);
}

}  // namespace
