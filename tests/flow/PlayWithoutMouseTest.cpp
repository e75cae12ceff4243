// The game played without a mouse: the keys, a virtual game controller and a touch screen go
// through the same event path as real ones, from the first screen to the result of a game.
#include <SDL.h>

#include "board/BlockKeyControl.h"
#include "board/BlockManager.h"
#include "board/GameBlock.h"
#include "core/GameManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/SaveKeyString.h"
#include "engine/Camera.h"
#include "engine/NavInput.h"
#include "engine/Screen.h"
#include "engine/UIToggle.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/SceneTermEU.h"
#include "ui/UIKeyFocus.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupExit.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupResult.h"

namespace {

IngameData& G() {
    return DataManager::ingame();
}

// An ASSERT inside a helper ends that helper alone, not the test that called it, so tests that go
// on from ReachMainSceneByKeys check HasFatalFailure() next.
class KeyPlay : public FlowFixture {
  protected:
    // Press and release each get a step of their own, so one call moves the game on by two steps.
    void Key(SDL_Keycode k, bool shift = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
        e.key.state = SDL_PRESSED;
        Input::HandleEvent(e);
        Steps(1);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        Input::HandleEvent(e);
        Steps(1);
    }
    UIKeyFocus* Focus() { return Find<UIKeyFocus>(UIManager::Instance()); }
    // Walks the focus with Tab to the button and presses it with Enter, as a player who reads
    // the screen would; fails when Tab never reaches it.
    void PressByKeys(Node* target) {
        ASSERT_NE(target, nullptr);
        UIKeyFocus* focus = Focus();
        ASSERT_NE(focus, nullptr);
        // Focus on the target counts only while it is shown, so a hidden focus already there still
        // gets a Tab. The limit of 24 turns an unreachable button into a failure instead of an
        // endless loop.
        for (int i = 0; i < 24 && !(focus->isShown() && focus->focused() == target); ++i)
            Key(SDLK_TAB);
        ASSERT_EQ(focus->focused(), target) << "Tab reaches " << target->name();
        Key(SDLK_RETURN);
    }
    // A player past the tutorial: the bonus, when due, is claimed by keys.
    void ReachMainSceneByKeys() {
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        Launch("US");
        ASSERT_TRUE(RunUntil([] { return Scene<SceneMain>() || Scene<SceneDailybonus>(); }, 900));
        if (Scene<SceneDailybonus>()) {
            Steps(30);
            PressByKeys(Scene<SceneDailybonus>()->m_btnReward);
        }
        ASSERT_TRUE(ReachScene<SceneMain>());
    }
    // Looked up under the active scene's root at each call, so a pointer kept from before a scene
    // change must not be used after it.
    BlockKeyControl* Keys() { return Find<BlockKeyControl>(SceneManager::activeRoot()); }
    GameManager* Game() { return Find<GameManager>(SceneManager::activeRoot()); }
    // A tray slot with a block that fits somewhere, once the tray is still.
    int32_t ReadySlot() {
        auto* tray = Find<BlockManager>(SceneManager::activeRoot());
        for (int32_t s = 0; s < 3; ++s) {
            const SlotData& d = *G().slotData[static_cast<size_t>(s)];
            // The null test of the tray comes before IsSliding, so a scene without a tray gives -1
            // rather than a crash.
            if (d.state == SlotData::SLOT_STATE::PUT_ENABLE && d.blockData && tray &&
                !tray->IsSliding(s))
                return s;
        }
        // Callers must rule out -1 before adding it to SDLK_1: slots 0 to 2 give the keys 1 to 3,
        // but -1 would press the 0 key.
        return -1;
    }
};

TEST_F(KeyPlay, AWholeGameFromTheFirstScreenToTheResult) {
    Launch("FR");
    ASSERT_TRUE(ReachScene<SceneTermEU>());
    auto* eu = Scene<SceneTermEU>();
    PressByKeys(eu->m_toggleTermAccept);
    EXPECT_TRUE(eu->m_toggleTermAccept->isOn());
    PressByKeys(eu->m_btnTermOK);
    ASSERT_TRUE(ReachScene<SceneDailybonus>());
    Steps(30);
    PressByKeys(Scene<SceneDailybonus>()->m_btnReward);
    ASSERT_TRUE(ReachScene<SceneMain>());

    // The tutorial's three steps: the first fit of a key pick-up is the tutorial's cell.
    for (TUTORIAL_TYPE step :
         {TUTORIAL_TYPE::TUTORIAL_01, TUTORIAL_TYPE::TUTORIAL_02, TUTORIAL_TYPE::TUTORIAL_03}) {
        ASSERT_TRUE(RunUntil([&] { return DataManager::data().tutorial() == step; }));
        // The board's opening effect first: the keys wait for it, as the tray does.
        Steps(10);
        ASSERT_TRUE(RunUntil([&] { return ReadySlot() >= 0 && !Game()->IsBusy(); }));
        Key(SDLK_1 + ReadySlot());
        // Checked before Enter, so a pick-up that failed is reported here and not as a tutorial
        // step that never ends.
        ASSERT_TRUE(Keys()->isHolding()) << static_cast<int>(step);
        Key(SDLK_RETURN);
        ASSERT_TRUE(RunUntil([&] { return DataManager::data().tutorial() != step; }))
            << static_cast<int>(step);
    }
    // The loop only saw the value leave TUTORIAL_03; the end of the tutorial, NONE, is waited for
    // on its own.
    ASSERT_TRUE(
        RunUntil([] { return DataManager::data().tutorial() == TUTORIAL_TYPE::NONE; }, 1800));
    ASSERT_TRUE(RunUntil([] { return G().state == GAME_STATE::PLAY_FIRST; }, 600));

    UIManager* ui = UIManager::Instance();
    int drops = 0;
    // The limit counts passes, not moves: waiting for the tray or closing a popup uses one up too.
    for (int tries = 0; tries < 3000 && !ui->GetOpenPopup<UIPopupContinue>(); ++tries) {
        if (ui->IsBackdropShielding()) {
            // News between moves (a new block): its button, by keys.
            Steps(40);
            // The offer may have opened during the 40 steps, after the loop's condition was
            // tested. Leaving here keeps the two Enters below from answering it, as the test
            // declines it itself later.
            if (ui->GetOpenPopup<UIPopupContinue>()) break;
            Key(SDLK_RETURN);
            Key(SDLK_RETURN);
            continue;
        }
        int32_t slot = ReadySlot();
        if (slot < 0 || Game()->IsBusy()) {
            Steps(5);
            continue;
        }
        const int32_t before = G().putCount;
        Key(SDLK_1 + slot);
        // A pick-up that did not take is tried again, not failed. Key has already run two steps,
        // so the game moves on between attempts.
        if (!Keys()->isHolding()) continue;
        Key(SDLK_RETURN);
        ASSERT_EQ(G().putCount, before + 1) << "the first fit is a legal drop";
        ++drops;
        Steps(20);
    }
    // The loop can also end by running out of passes, so the number of drops shows that a game was
    // really played.
    ASSERT_GT(drops, 5);
    ASSERT_TRUE(RunUntil([&] { return ui->GetOpenPopup<UIPopupContinue>() != nullptr; }, 600));
    EXPECT_GT(G().score, 0);
    Steps(40);
    PressByKeys(ui->GetOpenPopup<UIPopupContinue>()->m_btnNo);
    ASSERT_TRUE(RunUntil(
        [&] {
            // The new record popup may or may not come, so it is closed from within the wait, and
            // only once fully open. Each Escape runs two steps of its own inside the condition.
            if (auto* rec = ui->GetOpenPopup<UIPopupNewRecord>(); rec && rec->IsOpenComplete())
                Key(SDLK_ESCAPE);
            return ui->GetOpenPopup<UIPopupResult>() != nullptr;
        },
        1200));
}

TEST_F(KeyPlay, ArrowsMoveTheGhostAndEscapePutsTheBlockBack) {
    ReachMainSceneByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(
        RunUntil([&] { return G().state == GAME_STATE::PLAY_FIRST && ReadySlot() >= 0; }, 1200));
    BlockKeyControl* keys = Keys();
    const int32_t slot = ReadySlot();
    Key(SDLK_1 + slot);
    ASSERT_TRUE(keys->isHolding());
    EXPECT_EQ(keys->heldSlot(), slot);
    const int32_t x0 = keys->cellX(), y0 = keys->cellY();
    Key(SDLK_DOWN);
    Key(SDLK_RIGHT);
    // Rows count upwards, so Down lowers y: from cell (3, 4), Down and Right lead to (4, 3).
    EXPECT_EQ(keys->cellY(), y0 - 1);
    EXPECT_EQ(keys->cellX(), x0 + 1);
    // Twelve more moves exceed the board's eight columns, so the block meets the right edge
    // wherever it started.
    for (int i = 0; i < 12; ++i) Key(SDLK_RIGHT);
    const BlockData& b = *G().slotData[static_cast<size_t>(slot)]->blockData;
    // The limit applies to the block's rightmost tile, not to its own cell: with maxX 2 the cell
    // stops at 5, since 5 + 2 = 7.
    EXPECT_EQ(keys->cellX() + b.maxX, 7) << "kept on the board";

    // Escape takes the block back and does not open the exit question.
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(keys->isHolding());
    EXPECT_EQ(UIManager::Instance()->GetOpenPopup<UIPopupExit>(), nullptr);
    // With nothing held it is the back key again.
    Key(SDLK_ESCAPE);
    EXPECT_NE(UIManager::Instance()->GetOpenPopup<UIPopupExit>(), nullptr);
}

TEST_F(KeyPlay, EveryMainScenePopupOpensAndClosesByKeys) {
    ReachMainSceneByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([] { return G().state == GAME_STATE::PLAY_FIRST; }, 1200));
    Steps(60);
    UIManager* ui = UIManager::Instance();
    UIKeyFocus* focus = Focus();
    // Each button of the scene in turn: Enter opens its popup, Escape closes it.
    const size_t count = focus->candidates().size();
    ASSERT_GE(count, 2u) << "the top bar's buttons";
    for (size_t i = 0; i < count; ++i) {
        // Read afresh on each pass, because the candidates are the popup's while one is open. The
        // index stays valid only if the scene offers the same list again after closing, hence the
        // steps at the end of the pass.
        Node* b = focus->candidates()[i];
        SCOPED_TRACE(b->name());
        PressByKeys(b);
        ASSERT_TRUE(RunUntil([&] { return ui->GetCurrentOpenPopup() != nullptr; }, 120));
        PopupBase* opened = ui->GetCurrentOpenPopup();
        Steps(40);
        // The popup's own buttons take the focus now.
        Key(SDLK_TAB);
        ASSERT_NE(focus->focused(), nullptr);
        EXPECT_EQ(Find<UIButton>(opened) != nullptr, true);
        Key(SDLK_ESCAPE);
        // Escape must be used up by the popup and not reach the exit question. Another popup may
        // follow the closed one, so the test is for a change, and the old pointer is only
        // compared, never followed.
        ASSERT_TRUE(RunUntil(
            [&] {
                return ui->GetOpenPopup<UIPopupExit>() == nullptr &&
                       ui->GetCurrentOpenPopup() != opened;
            },
            240));
        Steps(40);
    }
}

TEST_F(KeyPlay, AVirtualControllerPlaysAndIsForgottenWhenPulled) {
    PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
    Launch("US");
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses to attach a description whose version field does not match.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With the full set of buttons declared, a controller button's enum value serves directly as
    // the joystick's button index in the lambda below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(device);
    ASSERT_NE(joy, nullptr);
    // A virtual button's new state becomes an event only at the joystick update, so that comes
    // first, then the queue is emptied into Input, then the game steps.
    auto pump = [this] {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleEvent(e);
        Steps(1);
    };
    // Both states need their own pump: set one after the other without it, the release would
    // overwrite the press before SDL saw it.
    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joy, b, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(joy, b, SDL_RELEASED);
        pump();
    };
    // Delivers the event of the attached device, without which the controller would not be counted
    // yet.
    pump();
    EXPECT_EQ(NavInput::controllerCount(), 1);

    ASSERT_TRUE(RunUntil([] { return Scene<SceneMain>() || Scene<SceneDailybonus>(); }, 900));
    if (Scene<SceneDailybonus>()) {
        Steps(30);
        UIKeyFocus* focus = Focus();
        UIButton* reward = Scene<SceneDailybonus>()->m_btnReward;
        for (int i = 0; i < 24 && !(focus->isShown() && focus->focused() == reward); ++i)
            button(SDL_CONTROLLER_BUTTON_BACK);
        ASSERT_EQ(focus->focused(), reward);
        button(SDL_CONTROLLER_BUTTON_A);
    }
    ASSERT_TRUE(ReachScene<SceneMain>());
    ASSERT_TRUE(
        RunUntil([&] { return G().state == GAME_STATE::PLAY_FIRST && ReadySlot() >= 0; }, 1200));
    const int32_t before = G().putCount;
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    ASSERT_TRUE(Keys()->isHolding());
    const int32_t y0 = Keys()->cellY();
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Down stops at the lowest row the block fits in. With minY -1 that is cell 1: from 4 it goes
    // to 3, but from 1 it stays, as max(0, 1) is 1.
    EXPECT_EQ(
        Keys()->cellY(),
        std::max(y0 - 1, -G().slotData[static_cast<size_t>(Keys()->heldSlot())]->blockData->minY));
    button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(G().putCount, before + 1);
    EXPECT_EQ(NavInput::lastDevice(), NavDevice::Gamepad);
    // B is the back key.
    Steps(60);
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_NE(UIManager::Instance()->GetOpenPopup<UIPopupExit>(), nullptr);

    // The lambda for buttons uses this handle and must not be called from here on. The last pump
    // brings in the removal event.
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(NavInput::controllerCount(), 0);
}

// A finger on a desktop touch screen drags a block as a finger on a phone does.
TEST_F(KeyPlay, AFingerDragsABlockOntoTheBoard) {
    ReachMainSceneByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil(
        [&] {
            return G().state == GAME_STATE::PLAY_FIRST && ReadySlot() >= 0 && !Game()->IsBusy();
        },
        1200));
    Steps(30);
    auto* tray = Find<BlockManager>(SceneManager::activeRoot());
    const int32_t slot = ReadySlot();
    const SlotData& data = *G().slotData[static_cast<size_t>(slot)];
    const BlockData& block = *data.blockData;
    GameBlock* shown = tray->GetGameBlock(slot);
    int32_t x = 0, y = 0;
    bool found = false;
    // Scans from the top row down, each row from the left, and keeps the first fit. Starting at
    // -minX and ending at -minY keeps the left and bottom edges on the board; the other two are
    // left to IsEnablePutBlock.
    for (int32_t cy = 7; cy >= -block.minY && !found; --cy)
        for (int32_t cx = -block.minX; cx < 8 && !found; ++cx)
            if (Game()->blockGameManager()->IsEnablePutBlock(cx, cy, block))
                x = cx, y = cy, found = true;
    ASSERT_TRUE(found);
    auto toFinger = [](Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        // Normalised window coordinates, top-left origin.
        return Vector2{s.x / Screen::width(), 1 - s.y / Screen::height()};
    };
    // A dragged block floats above the finger, so the finger must aim this much lower. With
    // centerY 0.5 and minY 0 the lift is 0.39 + 1.17 = 1.56.
    const float lift = (block.centerY - block.minY) * 0.78f + 1.17f;
    // Where the block's centre must be for cell (x, y), at 0.78 world units a cell: x 2 and
    // centerX 1 give 2.34 to the right of the origin.
    const Vector3 held = tray->rootMoveBlock()->position() +
                         Vector3((x + block.centerX) * 0.78f, (y + block.centerY) * 0.78f, 0);
    const Vector2 from = toFinger(shown->position()), to = toFinger(held - Vector3(0, lift, 0));
    SDL_Event e{};
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = from.x, e.tfinger.y = from.y;
    Input::HandleEvent(e);
    Steps(1);
    e.type = SDL_FINGERMOTION;
    // Six equal parts, the last exactly on the target as 6 / 6.0f is 1. The float divisor matters:
    // whole numbers would give 0 until the last.
    for (int i = 1; i <= 6; ++i) {
        Vector2 p = from + (to - from) * (i / 6.0f);
        e.tfinger.x = p.x, e.tfinger.y = p.y;
        Input::HandleEvent(e);
        Steps(1);
    }
    // Taken after the drag and before the release, so a block dropped too early would fail the
    // check.
    const int32_t before = G().putCount;
    // The position is left from the last motion, so the finger lifts right on the target.
    e.type = SDL_FINGERUP;
    Input::HandleEvent(e);
    Steps(2);
    EXPECT_EQ(G().putCount, before + 1);
    EXPECT_TRUE(Game()->lastPut().accepted);
}

}  // namespace
