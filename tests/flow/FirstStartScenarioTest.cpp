// A player's first start, played through the real scenes with the pointer: the consent of
// their country, the daily bonus, the tutorial, a whole first game to its result and the next
// game; then the next day's start, which shows the bonus once.
#include <algorithm>

#include "board/BlockManager.h"
#include "board/GameBlock.h"
#include "core/BlockGameManager.h"
#include "core/GameManager.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/SaveKeyString.h"
#include "engine/Camera.h"
#include "engine/UIToggle.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/SceneTermEU.h"
#include "ui/SceneTermKR.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupNewRecord.h"
#include "ui/UIPopupResult.h"
#include "ui/UIpopupReview.h"

namespace {

using namespace std::chrono;

class FirstStart : public FlowFixture, public testing::WithParamInterface<const char*> {
  protected:
    static Data& D() { return DataManager::data(); }
    static IngameData& G() { return DataManager::ingame(); }

    static Vector2 ToScreen(Vector3 world) {
        return Camera::main()->WorldToScreenPoint(world).xy();
    }
    // Carries the tray block of slot onto board position (x, y) and lets go: pressed on its
    // slot, then held so that it lies over the position (the block rides above the finger).
    void Drop(int32_t slot, int32_t x, int32_t y) {
        auto* tray = Find<BlockManager>(SceneManager::activeRoot());
        ASSERT_NE(tray, nullptr);
        // The block that shows the slot's data, once its slide-in has ended.
        const SlotData* data = G().slotData[static_cast<size_t>(slot)].get();
        GameBlock* shown = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            shown = nullptr;
            for (int32_t p = 0; p < 3; ++p)
                if (GameBlock* b = tray->GetGameBlock(p); b && b->slotData() == data) shown = b;
            return shown && data->blockData;
        }));
        // Settled in the tray: on screen and still for a third of a second (a new block is
        // dealt beside the tray and then slides in).
        Vector3 last = shown->position();
        int still = 0;
        ASSERT_TRUE(RunUntil([&] {
            Vector3 p = shown->position();
            const bool rest =
                (p - last).xy().Length() < 1e-4f && std::abs(p.x) < 3.0f && !shown->tiles().empty();
            still = rest ? still + 1 : 0;
            last = p;
            return still >= 20 && !tray->IsSliding(slot);
        }));
        const BlockData& block = *data->blockData;
        const Vector2 from = ToScreen(shown->position());
        const float lift = (block.centerY - block.minY) * 0.78f + 1.17f;
        const Vector3 held = tray->rootMoveBlock()->position() +
                             Vector3((x + block.centerX) * 0.78f, (y + block.centerY) * 0.78f, 0);
        const Vector2 to = ToScreen(held - Vector3(0, lift, 0));
        Input::SimulatePointerDown(from);
        Steps(1);
        for (int i = 1; i <= 6; ++i) {
            Input::SimulatePointerMove(from + (to - from) * (i / 6.0f));
            Steps(1);
        }
        Input::SimulatePointerUp(to);
        Steps(1);
    }
    // The first tray block that fits somewhere, and where; false when none does.
    static bool FindMove(const BlockGameManager& rules, int32_t& slot, int32_t& x, int32_t& y) {
        for (int32_t s = 0; s < 3; ++s) {
            const SlotData& data = *G().slotData[static_cast<size_t>(s)];
            if (data.state != SlotData::SLOT_STATE::PUT_ENABLE || !data.blockData) continue;
            // Anchors off the board too: a shape whose tiles sit away from its own (0, 0)
            // reaches the first column or row only from there.
            for (int32_t cy = 7; cy >= -8; --cy)
                for (int32_t cx = -8; cx < 8; ++cx)
                    if (rules.IsEnablePutBlock(cx, cy, *data.blockData)) {
                        slot = s, x = cx, y = cy;
                        return true;
                    }
        }
        return false;
    }
    GameManager* Game() { return Find<GameManager>(SceneManager::activeRoot()); }

    void PassConsent(const std::string& country) {
        if (country == "KR") {
            ASSERT_TRUE(ReachScene<SceneTermKR>());
            auto* kr = Scene<SceneTermKR>();
            Tap(kr->m_togglePersonal);
            Tap(kr->m_toggleUsed);
            Tap(kr->m_btnStart);
        } else {
            ASSERT_TRUE(ReachScene<SceneTermEU>());
            auto* eu = Scene<SceneTermEU>();
            Tap(eu->m_toggleTermAccept);
            Tap(eu->m_btnTermOK);
        }
    }
    void ClaimBonus() {
        ASSERT_TRUE(ReachScene<SceneDailybonus>());
        Tap(Scene<SceneDailybonus>()->m_btnReward);
        ASSERT_TRUE(ReachScene<SceneMain>());
    }
    void PlayTutorial() {
        GameManager* game = Game();
        ASSERT_NE(game, nullptr);
        for (TUTORIAL_TYPE step :
             {TUTORIAL_TYPE::TUTORIAL_01, TUTORIAL_TYPE::TUTORIAL_02, TUTORIAL_TYPE::TUTORIAL_03}) {
            ASSERT_TRUE(RunUntil([&] { return D().tutorial() == step; })) << (int)step;
            Steps(10);
            int32_t ax = -1, ay = -1, slot = -1;
            for (int32_t x = -4; x < 8; ++x)
                for (int32_t y = -4; y < 8; ++y)
                    if (game->blockGameManager()->IsEnablePutBlockTutorial(x, y)) ax = x, ay = y;
            for (int32_t s = 0; s < 3; ++s) {
                const SlotData& d = *G().slotData[static_cast<size_t>(s)];
                if (d.blockData && d.state != SlotData::SLOT_STATE::EMPTY) slot = s;
            }
            ASSERT_GE(ax, 0);
            ASSERT_GE(slot, 0);
            Drop(slot, ax, ay);
            ASSERT_TRUE(RunUntil([&] { return D().tutorial() != step; }))
                << "step " << (int)step << " at " << ax << "," << ay << " slot " << slot;
        }
        // The closing words wait for a touch.
        ASSERT_TRUE(RunUntil([] { return D().tutorial() == TUTORIAL_TYPE::TUTORIAL_END; }));
        Steps(60);
        Input::SimulatePointerDown({10, 10});
        Steps(1);
        Input::SimulatePointerUp({10, 10});
        ASSERT_TRUE(RunUntil([] { return D().tutorial() == TUTORIAL_TYPE::NONE; }, 1200));
        ASSERT_TRUE(RunUntil([] { return G().state == GAME_STATE::PLAY_FIRST; }, 600));
    }
    // Plays until the continue offer, declines it, reads the result and starts the next game.
    void PlayToResultAndAgain() {
        GameManager* game = Game();
        UIManager* ui = UIManager::Instance();
        int drops = 0;
        // Bounded: a game played by first fits ends well within this many tries.
        for (int tries = 0; tries < 2000 && G().state == GAME_STATE::PLAY_FIRST; ++tries) {
            if (PopupBase* top = ui->GetCurrentOpenPopup()) {
                if (ui->GetOpenPopup<UIPopupContinue>()) break;
                // New-block news and the like: read, then close.
                Steps(30);
                ui->AndroidBackKey();
                Steps(30);
                if (ui->GetCurrentOpenPopup() == top) ui->ClosePopup(top);
                continue;
            }
            int32_t slot = 0, x = 0, y = 0;
            if (!FindMove(*game->blockGameManager(), slot, x, y)) {
                Steps(10);
                continue;
            }
            Drop(slot, x, y);
            ++drops;
            Steps(40);
        }
        ASSERT_GT(drops, 3);
        EXPECT_EQ(G().putCount, drops) << "every drop landed";
        ASSERT_TRUE(RunUntil([&] { return ui->GetOpenPopup<UIPopupContinue>() != nullptr; }, 600));
        const int64_t score = G().score;
        EXPECT_GT(score, 0);
        Steps(30);
        Tap(ui->GetOpenPopup<UIPopupContinue>()->m_btnNo);
        // The new record comes first (a first game always sets one), then the result.
        ASSERT_TRUE(RunUntil(
            [&] {
                if (auto* rec = ui->GetOpenPopup<UIPopupNewRecord>(); rec && rec->IsOpenComplete())
                    ui->AndroidBackKey();
                return ui->GetOpenPopup<UIPopupResult>() != nullptr;
            },
            1800));
        auto* result = ui->GetOpenPopup<UIPopupResult>();
        ASSERT_TRUE(RunUntil([&] { return result->IsOpenComplete(); }));
        EXPECT_EQ(D().bestScore(), score);
        Steps(60);
        Tap(result->m_btnPlay);
        ASSERT_TRUE(RunUntil([] { return G().state == GAME_STATE::PLAY_FIRST && G().score == 0; }));
    }
};

TEST_P(FirstStart, ThroughConsentBonusTutorialAGameAndTheNextDay) {
    const std::string country = GetParam();
    Launch(country);
    PassConsent(country);
    ClaimBonus();
    EXPECT_EQ(D().coin(), 25);
    PlayTutorial();
    PlayToResultAndAgain();

    // Later that day: straight into the game.
    DataLoader::Save();
    Relaunch(country);
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_EQ(D().tutorial(), TUTORIAL_TYPE::NONE);

    // The next day: the bonus once, day 2.
    DataLoader::Save();
    now += days(1);
    Relaunch(country);
    ASSERT_TRUE(ReachScene<SceneDailybonus>());
    EXPECT_EQ(D().dailyBonusData.rewardIndex, 1);
    const int32_t coins = D().coin();
    Tap(Scene<SceneDailybonus>()->m_btnReward);
    ASSERT_TRUE(ReachScene<SceneMain>());
    EXPECT_EQ(D().coin(), coins + 50);
    DataLoader::Save();
    Relaunch(country);
    EXPECT_TRUE(ReachScene<SceneMain>());
}

INSTANTIATE_TEST_SUITE_P(Countries, FirstStart, testing::Values("KR", "FR"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param);
                         });

using EarlyDrop = FirstStart;

// A block dropped on the tutorial's cell while the board still opens (the sweep of its second
// and third steps, with the next block already in the tray) goes back to the tray: the
// opening's closing check would otherwise find the tray empty and end the game there. A drop
// once the board has opened plays the step.
TEST_F(EarlyDrop, ADropWhileTheBoardStillOpensGoesBackAndTheTutorialGoesOn) {
    Launch("US");
    ClaimBonus();
    ASSERT_FALSE(HasFatalFailure());
    GameManager* game = Game();
    ASSERT_NE(game, nullptr);
    auto* tray = Find<BlockManager>(SceneManager::activeRoot());
    auto tutorialCell = [&](int32_t& ax, int32_t& ay) {
        ax = ay = -1;
        for (int32_t x = -4; x < 8; ++x)
            for (int32_t y = -4; y < 8; ++y)
                if (game->blockGameManager()->IsEnablePutBlockTutorial(x, y)) ax = x, ay = y;
    };
    // The first step as a player plays it.
    ASSERT_TRUE(RunUntil([&] {
        return D().tutorial() == TUTORIAL_TYPE::TUTORIAL_01 && !game->IsBusy() &&
               G().slotData[1]->blockData;
    }));
    int32_t ax = -1, ay = -1;
    tutorialCell(ax, ay);
    ASSERT_GE(ax, 0);
    Drop(1, ax, ay);
    ASSERT_FALSE(HasFatalFailure());

    // The second and third: pressed and dropped while the board still sweeps.
    for (TUTORIAL_TYPE step : {TUTORIAL_TYPE::TUTORIAL_02, TUTORIAL_TYPE::TUTORIAL_03}) {
        SCOPED_TRACE(static_cast<int>(step));
        int32_t slot = -1;
        GameBlock* shown = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            if (D().tutorial() != step || !game->IsBusy()) return false;
            for (int32_t p = 0; p < 3; ++p)
                if (GameBlock* b = tray->GetGameBlock(p);
                    b && b->activeInHierarchy() && b->slotData() && b->slotData()->blockData &&
                    b->slotData()->state == SlotData::SLOT_STATE::PUT_ENABLE)
                    shown = b, slot = p;
            return shown != nullptr;
        })) << "no block to press while the board opens";
        tutorialCell(ax, ay);
        ASSERT_GE(ax, 0);
        const BlockData& block = *shown->slotData()->blockData;
        const Vector2 from = ToScreen(shown->position());
        const float lift = (block.centerY - block.minY) * 0.78f + 1.17f;
        const Vector3 held = tray->rootMoveBlock()->position() +
                             Vector3((ax + block.centerX) * 0.78f, (ay + block.centerY) * 0.78f, 0);
        const Vector2 to = ToScreen(held - Vector3(0, lift, 0));
        CoreLink::PlayedSounds().clear();
        Input::SimulatePointerDown(from);
        Steps(1);
        Input::SimulatePointerMove(to);
        Steps(1);
        Input::SimulatePointerUp(to);
        Steps(1);
        const auto& sounds = CoreLink::PlayedSounds();
        ASSERT_NE(std::find(sounds.begin(), sounds.end(), CoreLink::SFX_TYPE::GRIP), sounds.end())
            << "the block was not picked up";
        ASSERT_TRUE(game->IsBusy()) << "the drop came after the opening";
        EXPECT_FALSE(game->lastPut().accepted);
        ASSERT_TRUE(RunUntil([&] { return !game->IsBusy(); }));
        Steps(90);
        ASSERT_NE(G().state, GAME_STATE::END) << "the opening ended the tutorial game";
        ASSERT_EQ(D().tutorial(), step) << "the step was played before the board had opened";
        Drop(slot, ax, ay);
        EXPECT_TRUE(game->lastPut().accepted);
        ASSERT_TRUE(RunUntil([&] { return D().tutorial() != step; }));
    }
    ASSERT_TRUE(RunUntil([] { return D().tutorial() == TUTORIAL_TYPE::TUTORIAL_END; }));
    EXPECT_NE(G().state, GAME_STATE::END);
}

}  // namespace
