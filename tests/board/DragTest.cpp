// Holding and dropping tray blocks through the engine's pointer (the same path as real mouse
// and touch events): the lift above the pointer, following in the same frame, the cells the
// game flow hears about, and bad input (no press, a second pointer, points far outside the
// window, a resize mid-drag, popups and state changes while a block is held).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/BlockManager.h"
#include "board/BoardTemplates.h"
#include "board/GameBlock.h"
#include "board/GameTile.h"
#include "board/MapManager.h"
#include "core/GameManager.h"
#include "core/HeadlessPopups.h"
#include "data/SaveKeyString.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "tests/board/BoardSceneFixture.h"

namespace {

const BlockData kDomino = MakeBlock({{0, 0}, {1, 0}});
const BlockData kEll = MakeBlock({{0, 0}, {0, 1}, {0, 2}, {1, 0}});
const BlockData kSquare = MakeBlock({{0, 0}, {1, 0}, {0, 1}, {1, 1}});

struct Call {
    int32_t x, y, slot;
};

class DragTest : public BoardSceneFixture {
  protected:
    void SetUp() override {
        BoardSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        map = root->AddChild<MapManager>();
        blocks = root->AddChild<BlockManager>();
        map->Init();
        blocks->Init();
        blocks->SetAction(
            [this](int32_t x, int32_t y, SlotData& s, IGameBlockView* b) {
                puts.push_back({x, y, s.slotIndex});
                if (refuse) blocks->BackPosition(s.slotIndex, b);
            },
            [this](int32_t x, int32_t y, SlotData& s, IGameBlockView*) {
                drags.push_back({x, y, s.slotIndex});
            });
        G().SetState(GAME_STATE::PLAY_FIRST);
        Offer(0, kDomino, TILE_TYPE::TYPE_01);
        Offer(1, kEll, TILE_TYPE::TYPE_02);
        Offer(2, kSquare, TILE_TYPE::TYPE_03);
        blocks->SetBlock();
        blocks->MoveSlot();
        Frames(30);
    }
    static Vector2 ToScreen(Vector3 world) {
        return Camera::main()->WorldToScreenPoint(world).xy();
    }
    static Vector3 ToWorld(Vector2 screen) {
        return Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
    }
    static float Lift(const BlockData& b) { return (b.centerY - b.minY) * 0.78f + 1.17f; }
    // Where the pointer must be for the held block to lie over board position (px, py).
    Vector2 PointerForCell(const BlockData& b, int32_t px, int32_t py) const {
        Vector3 o = blocks->rootMoveBlock()->position();
        Vector3 held = o + Vector3((px + b.centerX) * 0.78f, (py + b.centerY) * 0.78f, 0);
        return ToScreen(held - Vector3(0, Lift(b), 0));
    }
    Vector2 SlotPoint(int32_t slot) const { return ToScreen(blocks->GetSlot(slot)->position()); }
    GameBlock* Block(int32_t i) const { return blocks->GetGameBlock(i); }
    bool Resting(int32_t i) const {
        GameBlock* b = Block(i);
        return !b->IsSelect && b->parent() == blocks->GetSlot(i) &&
               b->localPosition() == Vector3(0, 0, 0);
    }

    MapManager* map = nullptr;
    BlockManager* blocks = nullptr;
    std::vector<Call> drags, puts;
    bool refuse = true;
};

TEST_F(DragTest, PressLiftsTheBlockAboveThePointerAndItFollowsInTheSameFrame) {
    const Vector2 press = SlotPoint(1);
    Input::SimulatePointerDown(press);
    GameBlock* b = Block(1);
    ASSERT_TRUE(b->IsSelect);
    EXPECT_EQ(Played(SFX::GRIP), 1u);
    EXPECT_EQ(b->parent(), blocks->rootMoveBlock());
    EXPECT_FLOAT_EQ(b->lossyScale().x, 1.0f);  // held at board size
    // The bottom row's centres sit 1.17 above the pointer: L centre y 1, min y 0.
    Vector3 p = ToWorld(Input::mousePosition());  // the pointer as the engine rounded it
    EXPECT_NEAR(b->position().x, p.x, 1e-4f);
    EXPECT_NEAR(b->position().y, p.y + 0.78f + 1.17f, 1e-4f);

    Input::SimulatePointerMove(PointerForCell(kEll, 3, 2));
    Frames(1);
    Vector3 expected = blocks->rootMoveBlock()->position() + Vector3(3.5f * 0.78f, 3 * 0.78f, 0);
    EXPECT_NEAR(b->position().x, expected.x, 0.02f);
    EXPECT_NEAR(b->position().y, expected.y, 0.02f);
    ASSERT_FALSE(drags.empty());
    EXPECT_EQ(drags.back().x, 3);
    EXPECT_EQ(drags.back().y, 2);
    EXPECT_EQ(drags.back().slot, 1);

    // The game flow hears the cell every frame while the block is held.
    size_t before = drags.size();
    Frames(3);
    EXPECT_EQ(drags.size(), before + 3);

    refuse = false;
    Input::SimulatePointerUp(PointerForCell(kEll, 5, 1));
    EXPECT_FALSE(b->IsSelect);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].x, 5);
    EXPECT_EQ(puts[0].y, 1);
    EXPECT_EQ(puts[0].slot, 1);
}

TEST_F(DragTest, ReleaseOutsideTheBoardSendsTheBlockBackToItsSlot) {
    Input::SimulatePointerDown(SlotPoint(0));
    Input::SimulatePointerMove(PointerForCell(kDomino, 2, 2));
    Frames(1);
    Input::SimulatePointerMove(SlotPoint(2));
    Frames(1);
    Input::SimulatePointerUp(SlotPoint(2));
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_LT(puts[0].y, 0);  // below the board
    EXPECT_TRUE(Resting(0));
    EXPECT_FALSE(blocks->rootEnableBlock()->activeSelf());
    EXPECT_EQ(Block(0)->tiles()[0]->parts().tile->sortingOrder, BoardLayout::kOrderBlockTile);
}

TEST_F(DragTest, PressOnAGreyedOutBlockDoesNothing) {
    G().slotData[1]->state = SLOT_STATE::PUT_DISABLE;
    Input::SimulatePointerDown(SlotPoint(1));
    EXPECT_EQ(Played(SFX::GRIP), 0u);
    Input::SimulatePointerMove(PointerForCell(kEll, 3, 3));
    Frames(3);
    EXPECT_TRUE(Resting(1));
    EXPECT_TRUE(drags.empty());
    // Its release still reaches the game flow from the tray, which no cell accepts.
    Input::SimulatePointerUp(PointerForCell(kEll, 3, 3));
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_LT(puts[0].y, 0);
    EXPECT_TRUE(Resting(1));
}

TEST_F(DragTest, ReleaseWithoutAPressDoesNothing) {
    Input::SimulatePointerUp(SlotPoint(1));
    Frames(2);
    // A press on empty space does not pick up the block it is released over either.
    Input::SimulatePointerDown(ToScreen({0, 6.0f, 0}));
    Input::SimulatePointerMove(SlotPoint(1));
    Frames(1);
    Input::SimulatePointerUp(SlotPoint(1));
    Frames(1);
    EXPECT_TRUE(puts.empty());
    EXPECT_TRUE(drags.empty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Resting(i));
}

TEST_F(DragTest, EmptySlotIgnoresPressAndRelease) {
    G().slotData[2]->SetEmpty();
    blocks->SetBlock(2);
    Input::SimulatePointerDown(SlotPoint(2));
    Frames(1);
    Input::SimulatePointerUp(SlotPoint(2));
    EXPECT_TRUE(puts.empty());
    EXPECT_TRUE(Resting(2));
}

struct StateCase {
    const char* name;
    GAME_STATE state;
    bool isPause;
    bool takesInput;
};

const StateCase kStates[] = {
    {"tutorial", GAME_STATE::TUTORIAL, false, true},
    {"first", GAME_STATE::PLAY_FIRST, false, true},
    {"second", GAME_STATE::PLAY_SECOND, false, true},
    // The cases from here on stop input.
    {"paused", GAME_STATE::PLAY_FIRST, true, false},
    {"new game", GAME_STATE::NEW_GAME, false, false},
    {"continue", GAME_STATE::CONTINUE, false, false},
    {"retry", GAME_STATE::RETRY, false, false},
    {"end", GAME_STATE::END, false, false},
};

class DragStateTest : public DragTest, public ::testing::WithParamInterface<StateCase> {
  protected:
    static void SetState(const StateCase& c) {
        G().state = c.state;
        G().isPause = c.isPause;
    }
};

TEST_P(DragStateTest, PressIsTakenOnlyInPlayWithoutAPopup) {
    const StateCase& c = GetParam();
    SetState(c);
    Input::SimulatePointerDown(SlotPoint(0));
    Frames(1);
    EXPECT_EQ(Block(0)->IsSelect, c.takesInput) << c.name;
    EXPECT_EQ(!drags.empty(), c.takesInput) << c.name;
    Input::SimulatePointerUp(SlotPoint(0));
    EXPECT_EQ(!puts.empty(), c.takesInput) << c.name;
    EXPECT_TRUE(Resting(0)) << c.name;
}

class DragStopTest : public DragStateTest {};

TEST_P(DragStopTest, HeldBlockGoesBackOnTheNextFrameOnceInputStops) {
    const StateCase& c = GetParam();
    Input::SimulatePointerDown(SlotPoint(0));
    Input::SimulatePointerMove(PointerForCell(kDomino, 2, 5));
    Frames(1);
    ASSERT_TRUE(Block(0)->IsSelect);
    SetState(c);
    Frames(1);
    EXPECT_TRUE(Resting(0)) << c.name;
    EXPECT_FALSE(blocks->rootEnableBlock()->activeSelf()) << c.name;
    const size_t dragsBefore = drags.size();
    Input::SimulatePointerMove(PointerForCell(kDomino, 4, 5));
    Frames(2);
    Input::SimulatePointerUp(PointerForCell(kDomino, 4, 5));
    EXPECT_EQ(drags.size(), dragsBefore) << c.name;
    EXPECT_TRUE(puts.empty()) << c.name;
    EXPECT_TRUE(Resting(0)) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<StateCase>& param) {
    std::string n = param.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(States, DragStateTest, ::testing::ValuesIn(kStates), CaseName);
INSTANTIATE_TEST_SUITE_P(States, DragStopTest,
                         ::testing::ValuesIn(std::begin(kStates) + 3, std::end(kStates)), CaseName);

TEST_F(DragTest, ReleaseIgnoredUnderAPopupDoesNotLeaveTheBlockStuckToThePointer) {
    Input::SimulatePointerDown(SlotPoint(0));
    Frames(1);
    G().isPause = true;
    Input::SimulatePointerUp(SlotPoint(0));  // ignored: a popup covers the board
    G().isPause = false;                     // closed before the next frame
    Input::SimulatePointerMove(PointerForCell(kDomino, 3, 3));
    Frames(1);
    EXPECT_TRUE(Resting(0));
    Frames(3);
    EXPECT_TRUE(Resting(0));
    EXPECT_TRUE(puts.empty());
}

TEST_F(DragTest, PointerFarOutsideTheWindowIsFollowedAndItsCellStaysBounded) {
    Input::SimulatePointerDown(SlotPoint(1));
    Frames(1);
    const Vector2 far[] = {{-5000, 20000}, {1e7f, -1e7f}, {-1e9f, -1e9f}};
    for (Vector2 s : far) {
        Input::SimulatePointerMove(s);
        Frames(1);
        ASSERT_TRUE(Block(1)->IsSelect);
        EXPECT_NEAR(Block(1)->position().x, ToWorld(Input::mousePosition()).x, 1.0f);
        ASSERT_FALSE(drags.empty());
        EXPECT_LE(std::abs(drags.back().x), 1000);
        EXPECT_LE(std::abs(drags.back().y), 1000);
        EXPECT_TRUE(drags.back().x < 0 || drags.back().x > 7 || drags.back().y < 0 ||
                    drags.back().y > 7);
    }
    Input::SimulatePointerUp(far[2]);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_TRUE(Resting(1));
}

TEST_F(DragTest, WindowResizedMidDragKeepsTheBlockUnderThePointer) {
    Input::SimulatePointerDown(SlotPoint(0));
    Frames(1);
    s_app->ResizeOutput(720, 1280);
    Frames(1);
    ASSERT_TRUE(Block(0)->IsSelect);
    const Vector2 target = PointerForCell(kDomino, 4, 4);  // in the new screen's pixels
    Input::SimulatePointerMove(target);
    Frames(1);
    EXPECT_EQ(drags.back().x, 4);
    EXPECT_EQ(drags.back().y, 4);
    refuse = false;
    Input::SimulatePointerUp(target);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].x, 4);
    EXPECT_EQ(puts[0].y, 4);
    s_app->ResizeOutput(540, 960);
}

TEST_F(DragTest, SecondPointerWhileHoldingIsIgnored) {
    Input::SimulatePointerDown(SlotPoint(1));
    Frames(1);
    // A finger on block 0 while the mouse holds block 1.
    const Vector2 other = SlotPoint(0);
    ASSERT_EQ(Input::Raycast(other), Block(0));
    Vector2 w = Screen::ScreenToWindow(other);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 5;
    e.tfinger.x = w.x / Screen::outputWidth();
    e.tfinger.y = w.y / Screen::outputHeight();
    Input::HandleEvent(e);
    Frames(1);
    EXPECT_FALSE(Block(0)->IsSelect);
    EXPECT_TRUE(Block(1)->IsSelect);
    e.type = SDL_FINGERUP;
    Input::HandleEvent(e);
    Frames(1);
    EXPECT_TRUE(Block(1)->IsSelect);
    EXPECT_TRUE(puts.empty());
    Input::SimulatePointerUp(SlotPoint(1));
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].slot, 1);
    EXPECT_TRUE(Resting(0));
}

// The whole road with the real game flow: ghost while dragging, tiles on the board after a
// legal drop, the tray closing up, and a refused drop going home with the miss sound.
TEST_F(DragTest, DropThroughTheGameFlowPlacesTheBlockOrSendsItHome) {
    auto* popups = root->AddChild<HeadlessPopups>();
    auto* game = root->AddChild<GameManager>();
    game->SetViews(map, blocks, nullptr);
    game->SetPopups(popups);
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    G().SetState(GAME_STATE::NEW_GAME);
    game->Init();
    Frames(30);
    ASSERT_EQ(G().state, GAME_STATE::PLAY_FIRST);
    ASSERT_EQ(G().slotData[0]->state, SLOT_STATE::PUT_ENABLE);

    const BlockData block = *G().slotData[0]->blockData;
    const TILE_TYPE type = G().slotData[0]->tileType;
    const PositionData at = game->blockGameManager()->IsEnablePutBlockAnyMap(*G().slotData[0]);
    ASSERT_TRUE(at.isValid);
    GameBlock* used = Block(0);
    Input::SimulatePointerDown(SlotPoint(0));
    Input::SimulatePointerMove(PointerForCell(block, at.x, at.y));
    Frames(1);
    EXPECT_TRUE(blocks->rootEnableBlock()->activeSelf());
    EXPECT_EQ(blocks->enableBlockTiles().size(), block.tiles.size());

    Input::SimulatePointerUp(PointerForCell(block, at.x, at.y));
    EXPECT_EQ(G().putCount, 1);
    for (const TileData& t : block.tiles) {
        GameTile* shown = map->GetTile(at.x + t.x, at.y + t.y);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->type(), type);
    }
    EXPECT_FALSE(blocks->rootEnableBlock()->activeSelf());
    EXPECT_EQ(Block(2), used);  // the used view takes the new block at the end
    EXPECT_EQ(used->parent(), blocks->GetSlot(2));
    EXPECT_TRUE(blocks->IsSliding(2));
    Frames(30);

    // A drop back on the tray is refused.
    CoreLink::PlayedSounds().clear();
    Input::SimulatePointerDown(SlotPoint(1));
    Frames(1);
    Input::SimulatePointerUp(SlotPoint(1));
    EXPECT_EQ(Played(SFX::MISS_BLOCK), 1u);
    EXPECT_EQ(G().putCount, 1);
    EXPECT_TRUE(Resting(1));
}

// The tutorial on the real views: the step's target cells are shown, a drop one cell off is
// refused even where the block fits, the accepted drop clears the targets and the next step
// brings its own.
TEST_F(DragTest, TutorialShowsEachStepsTargetsAndAcceptsOnlyItsDrop) {
    auto* popups = root->AddChild<HeadlessPopups>();
    auto* game = root->AddChild<GameManager>();
    game->SetViews(map, blocks, nullptr);
    game->SetPopups(popups);
    game->Init();
    Frames(60);
    ASSERT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_01);
    ASSERT_EQ(map->guideTiles().size(), 4u);
    EXPECT_TRUE(map->rootTutorialTile()->activeInHierarchy());
    EXPECT_FLOAT_EQ(map->guideTiles()[0]->localPosition().x, 2 * 0.78f);
    EXPECT_FLOAT_EQ(map->guideTiles()[0]->localPosition().y, 4 * 0.78f);

    const BlockData block = *G().slotData[1]->blockData;
    int32_t ax = -1, ay = -1;
    for (int32_t x = -4; x < 8; ++x)
        for (int32_t y = -4; y < 8; ++y)
            if (game->blockGameManager()->IsEnablePutBlockTutorial(x, y)) ax = x, ay = y;
    ASSERT_GE(ax, 0);

    CoreLink::PlayedSounds().clear();
    Input::SimulatePointerDown(SlotPoint(1));
    Input::SimulatePointerMove(PointerForCell(block, ax + 1, ay));
    Frames(1);
    Input::SimulatePointerUp(PointerForCell(block, ax + 1, ay));
    EXPECT_EQ(Played(SFX::MISS_BLOCK), 1u);
    EXPECT_TRUE(Resting(1));
    EXPECT_EQ(map->guideTiles().size(), 4u);

    Input::SimulatePointerDown(SlotPoint(1));
    Input::SimulatePointerMove(PointerForCell(block, ax, ay));
    Frames(1);
    Input::SimulatePointerUp(PointerForCell(block, ax, ay));
    EXPECT_TRUE(map->guideTiles().empty());
    EXPECT_TRUE(Block(1)->tiles().empty());  // the slot is emptied until the next step

    Frames(90);  // the next step starts one second later
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::TUTORIAL_02);
    EXPECT_EQ(map->guideTiles().size(), 5u);
    EXPECT_FALSE(Block(1)->tiles().empty());
}

}  // namespace
