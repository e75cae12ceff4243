/*
 * Attaches listeners to a fresh Data object, sets values in a fixed sequence and compares what was
 * announced. The coin, BGM and ad-removal setters stay silent for an unchanged value, whereas the
 * tutorial setter announces repeats too. A new best score goes first to the static leaderboard
 * report and then into the object, so the report can still read the old one.
 */
#include "data/Data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DataTest : public testing::Test {
  protected:
    // The report is static and outlives the test, while the lambda given to it captures that
    // test's locals by reference. Left in place, it would write through dangling references the
    // next time a best score is reported.
    void TearDown() override { Data::SetLeaderboardReport(nullptr); }
    Data data;
};

}  // namespace

TEST_F(DataTest, ChangeEventsFireOnlyForNewValues) {
    int coin = 0, ui = 0;
    std::vector<bool> bgm, sfx, ads;
    data.eventChangeCoin.Add([&] { ++coin; });
    data.eventChangeUICoin.Add([&] { ++ui; });
    data.eventChangeBGM.Add([&](bool v) { bgm.push_back(v); });
    data.eventChangeSFX.Add([&](bool v) { sfx.push_back(v); });
    data.eventChangeRemoveAD.Add([&](bool v) { ads.push_back(v); });

    // Zero is the starting value, so of 0, 40 and 40 just the first 40 counts as a change.
    data.coin(0);
    data.coin(40);
    data.coin(40);
    data.uiCoin(0);
    data.uiCoin(15);
    data.isBGMOn(true);
    data.isBGMOn(true);
    data.isBGMOn(false);
    data.isSFXOn(true);
    data.isRemoveAds(true);
    data.isRemoveAds(true);

    EXPECT_EQ(coin, 1);
    EXPECT_EQ(ui, 1);
    EXPECT_EQ(bgm, (std::vector<bool>{true, false}));
    EXPECT_EQ(sfx, (std::vector<bool>{true}));
    EXPECT_EQ(ads, (std::vector<bool>{true}));
}

TEST_F(DataTest, TutorialNotifiesEvenForTheSameStep) {
    int n = 0;
    data.eventChangeTutorial.Add([&] { ++n; });
    data.tutorial(TUTORIAL_TYPE::NONE);
    data.tutorial(TUTORIAL_TYPE::TUTORIAL_01);
    data.tutorial(TUTORIAL_TYPE::TUTORIAL_01);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(data.tutorial(), TUTORIAL_TYPE::TUTORIAL_01);
}

TEST_F(DataTest, BestScoreOnlyRisesAndReportsBeforeStoring) {
    std::vector<int64_t> reported;
    std::vector<int64_t> storedWhenReported;
    Data::SetLeaderboardReport([&](int64_t v) {
        reported.push_back(v);
        // Reads the old best from inside the report: 0 while 100 is reported, then 100 while
        // 5'000'000'000 is.
        storedWhenReported.push_back(data.bestScore());
    });
    int best = 0;
    data.eventChangeBest.Add([&] { ++best; });

    data.bestScore(100);
    data.bestScore(100);
    data.bestScore(99);
    data.bestScore(-5);
    // Too large for 32 bits, so a narrowing on the way would show.
    data.bestScore(int64_t(5'000'000'000));

    EXPECT_EQ(data.bestScore(), int64_t(5'000'000'000));
    EXPECT_EQ(reported, (std::vector<int64_t>{100, 5'000'000'000}));
    EXPECT_EQ(storedWhenReported, (std::vector<int64_t>{0, 100}));
    EXPECT_EQ(best, 2);
}

TEST_F(DataTest, MembersAreBoundPropertiesFirstInDeclarationOrder) {
    std::vector<std::string_view> names;
    for (const auto& m : Data::Members()) names.push_back(m->member());
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "isBGMOn", "isSFXOn", "bestScore", "isRemoveAds", "coin", "dailyBonusData",
                         "blocks", "dailyBonusRewards", "constellationStarSaveDatas",
                         "constellationDatas"}));
}
