// The daily bonus's claim: the card shown as today's is the one paid, whatever day was
// stored, and both buttons show they are done as soon as it is claimed.
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/SaveKeyString.h"
#include "engine/UIButton.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneMain.h"
#include "ui/UIDailyBonusItem.h"
#include "util/Serialization.h"

namespace {

class DailyBonusClaim : public FlowFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DailyBonusClaim, TheCardShownAsTodaysIsTheOnePaidAndTheButtonsRest) {
    DailyBonusData stored;
    stored.rewardTime = std::chrono::floor<std::chrono::days>(now) - std::chrono::days(1);
    stored.rewardIndex = 2;
    PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE,
                           Util::Serialization::GetSerializeToString(stored));
    Launch("US");
    ASSERT_TRUE(ReachScene<SceneDailybonus>());
    auto* scene = Scene<SceneDailybonus>();
    // The day as the player's data holds it once the scene is up (outside the strip: a table
    // that became shorter, a value written by another build).
    DataManager::data().dailyBonusData.rewardIndex = GetParam();
    scene->OnActivate();
    Steps(2);
    size_t ready = scene->m_listDailyItems.size();
    for (size_t i = 0; i < scene->m_listDailyItems.size(); ++i)
        if (scene->m_listDailyItems[i]->type() == SceneDailybonus::DAILY_BONUS_TYPE::REWARD_READY)
            ready = i;
    ASSERT_LT(ready, scene->m_listDailyItems.size());
    const int32_t coins = DataManager::data().coin();
    scene->OnClickReward();
    Steps(1);
    EXPECT_FALSE(scene->m_btnReward->interactable) << "a claimed bonus looks claimed";
    EXPECT_FALSE(scene->m_btnADReward->interactable);
    ASSERT_TRUE(RunUntil([&] { return DataManager::data().coin() != coins; }, 600));
    EXPECT_EQ(DataManager::data().coin() - coins,
              DataManager::data().dailyBonusRewards[ready].reward);
}

INSTANTIATE_TEST_SUITE_P(StoredDays, DailyBonusClaim, ::testing::Values(3, 99, -4));

}  // namespace
