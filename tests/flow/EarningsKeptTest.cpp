// What a player earned survives the process dying right after it: every credit reaches the
// store on disk within its frame, the daily bonus pays once per real day whatever the clock
// says, and no credit can wrap the wallet.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationStarData.h"
#include "constellation/ConstellationStarSaveData.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataLoader.h"
#include "data/ProgressSave.h"
#include "data/SaveKeyString.h"
#include "tests/flow/FlowFixture.h"
#include "ui/SceneDailybonus.h"
#include "ui/SceneIntro.h"
#include "ui/SceneMain.h"
#include "ui/UIPopupContinue.h"
#include "ui/UIPopupShop.h"
#include "util/Serialization.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Plays the earning paths on a real store on disk, then restarts the program from what that store
// holds. SetUp opens the store in a temporary folder, a case credits something and steps some
// frames, and KillAndStart drops the state in memory before launching again from the file. The
// parameter tables carry each credit as a function taking the fixture, so another way of earning
// is one more row. The fixture's clock, `now`, is moved by the cases that need other days.
class EarningsKept : public FlowFixture {
  public:
    // For the cases' own steps.
    void Run(int frames) { Steps(frames); }
    // Public because the credit functions in the tables are plain lambdas, not members of the
    // fixture, and reach the running scene through this and Run.
    template <typename T>
    static T* Get() {
        return Scene<T>();
    }

  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure in the base set-up
        // has to be looked for here before going on.
        if (HasFatalFailure()) return;
        // The process id keeps test processes running side by side out of each other's store; the
        // removal below clears what an earlier process with the same id may have left.
        m_dir = fs::temp_directory_path() / ("orrivale-earnings-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    }
    void TearDown() override {
        FlowFixture::TearDown();
        fs::remove_all(m_dir);
    }
    static Data& D() { return DataManager::data(); }
    sys_seconds Today() const { return floor<days>(now); }
    // Goes straight to the stored preferences, so it has to come before the Launch that is meant
    // to read it. The index counts from zero: 6 is the seventh card.
    void StoreBonus(sys_seconds claimed, int32_t index) {
        DailyBonusData d;
        d.rewardTime = claimed;
        d.rewardIndex = index;
        PlayerPrefs::SetString(SaveKeyString::DAILY_BONUSE,
                               Util::Serialization::GetSerializeToString(d));
    }
    // The process dies: no quit, no pause, nothing flushed; only what reached the file
    // remains. Then the program starts again on it.
    void KillAndStart() {
        // The statics go first, then the store is closed and opened again on the same folder, so
        // what the new start knows can come only from the file. Ads and scenes are installed again
        // before Launch, which needs both.
        ResetStatics();
        Application::ResetForTests();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
        InstallAds();
        RegisterGameScenes();
        Launch("US");
    }
    void ReachMainWithTutorialDone() {
        // With the tutorial done and a bonus already dated today, nothing stands between the intro
        // and the main scene.
        PlayerPrefs::SetInt(SaveKeyString::TUTORIAL, 1);
        StoreBonus(Today(), 0);
        Launch("US");
        ASSERT_TRUE(ReachScene<SceneMain>());
    }
    fs::path m_dir;
};

// Each kind of credit, then a kill a frame later.
struct CreditCase {
    const char* name;
    bool fromBonus;  // starts on the daily bonus instead of the main scene
    std::function<void(EarningsKept&)> credit;
};

class KillAfterCredit : public EarningsKept, public testing::WithParamInterface<CreditCase> {};

// Compares the values just before the kill with those after the restart. No save is called in
// between: the single frame stepped after the credit is all the time the game gets to store it.
TEST_P(KillAfterCredit, KeepsWhatWasCredited) {
    const CreditCase& c = GetParam();
    if (c.fromBonus) {
        // The store is empty here, so no claim is on record and the bonus is due.
        Launch("US");
        ASSERT_TRUE(ReachScene<SceneDailybonus>());
    } else {
        ReachMainWithTutorialDone();
        // The ASSERTs in the helper end only the helper; without this check the case would go on
        // with no main scene.
        if (HasFatalFailure()) return;
    }
    const int32_t before = D().coin();
    c.credit(*this);
    Steps(1);
    // Adding the best score lets one check serve the whole table: the coin cases raise the first
    // term and new_best raises the second. The coins were read before the credit ran, so the 800
    // that continue_paid hands itself count as gained.
    ASSERT_GT(D().coin() + D().bestScore(), before) << c.name << ": nothing was credited";
    const int32_t coin = D().coin();
    const int64_t best = D().bestScore();
    // Taken as a copy, since the restart replaces the data it is compared with.
    const DailyBonusData bonus = D().dailyBonusData;
    KillAndStart();
    // Waits for the intro to go, not for a given scene, so that a bonus wrongly offered again
    // shows up in the last check instead of as a timeout.
    ASSERT_TRUE(RunUntil([] { return !Scene<SceneIntro>(); }, 600));
    EXPECT_EQ(D().coin(), coin) << c.name;
    EXPECT_EQ(D().bestScore(), best) << c.name;
    EXPECT_EQ(D().dailyBonusData.rewardIndex, bonus.rewardIndex) << c.name;
    EXPECT_EQ(D().dailyBonusData.rewardTime, bonus.rewardTime) << c.name;
    EXPECT_EQ(Scene<SceneDailybonus>(), nullptr) << c.name << ": the claim is not offered again";
}

INSTANTIATE_TEST_SUITE_P(
    Credits, KillAfterCredit,
    testing::Values(CreditCase{"daily_bonus_during_its_flight", true,
                               [](EarningsKept& f) {
                                   auto* bonus = f.Get<SceneDailybonus>();
                                   bonus->m_btnReward->onClick.Invoke();
                                   f.Run(3);  // the first coins are in the air
                               }},
                    CreditCase{"shop_video", false,
                               [](EarningsKept& f) {
                                   // With this set no video has to play: the press on the shop's
                                   // button leads directly to the credit.
                                   AdManager::Instance()->SetRemoveRewardAds(true);
                                   auto* shop = UIManager::Instance()->OpenPopup<UIPopupShop>();
                                   f.Run(30);
                                   shop->m_btnShowAD->onClick.Invoke();
                               }},
                    CreditCase{"continue_paid", false,
                               [](EarningsKept& f) {
                                   // A continue costs coins, so the wallet and the shown counter
                                   // are both filled first. What must survive the kill is the
                                   // amount left after paying.
                                   DataManager::data().coin(800);
                                   DataManager::data().uiCoin(800);
                                   auto* popup =
                                       UIManager::Instance()->OpenPopup<UIPopupContinue>();
                                   f.Run(30);
                                   popup->m_btnCoin->onClick.Invoke();
                               }},
                    CreditCase{"constellation_reward", false,
                               [](EarningsKept&) {
                                   auto current = DataManager::data().currentConstellationData;
                                   for (auto& s : current->starDatas) {
                                       // Fills each star to its own need and marks it clear, so
                                       // the check below finds a complete constellation and pays
                                       // its reward.
                                       s->saveData->star = s->GetNeedStar();
                                       s->isClear = true;
                                   }
                                   ConstellationManager::Instance().CheckClearConstellation();
                               }},
                    CreditCase{"new_best", false,
                               [](EarningsKept&) { DataManager::data().bestScore(4321); }}),
    [](const testing::TestParamInfo<CreditCase>& p) { return std::string(p.param.name); });

TEST_F(EarningsKept, FramesWithoutAChangeWriteNothing) {
    ReachMainWithTutorialDone();
    // Lets the writes caused by the start itself pass before the counter is read.
    Steps(10);
    const int64_t writes = ProgressSave::writes();
    Steps(120);
    EXPECT_EQ(ProgressSave::writes(), writes);
    D().AddCoin(3);
    D().AddCoin(1);  // two credits in one frame: one write
    Steps(1);
    EXPECT_EQ(ProgressSave::writes(), writes + 1);
    // The store began empty, so 3 + 1 gives 4; both credits are in that one write.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN), 4);
}

TEST_F(EarningsKept, AStoreOwnedByAnotherCopyIsNeverWrittenAlongThePlay) {
    PlayerPrefs::SetInt(SaveKeyString::COIN, 900);
    PlayerPrefs::Close();
    // Stand in for a first running copy: this start finds the store taken.
    const std::string lock = (m_dir / "prefs.sqlite3.lock").string();
    // A flock belongs to the open file description, so holding it through this descriptor shuts
    // out a second opening even within the same process. LOCK_NB makes a lock already held
    // elsewhere fail at once instead of hanging the test.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(PlayerPrefs::Open(m_dir.string()));
    ASSERT_EQ(PlayerPrefs::state(), PlayerPrefs::State::OtherCopy);
    // The game still starts and plays without owning the store; its changes must stay off the
    // disk.
    ReachMainWithTutorialDone();
    D().AddCoin(40);
    Steps(5);
    EXPECT_EQ(ProgressSave::writes(), 0);
    PlayerPrefs::Close();
    ::close(fd);
    // The descriptor is closed first, because the lock lives as long as it does and would refuse
    // this opening too. The 900 from before the lock must be there, not the 40 earned since.
    ASSERT_TRUE(PlayerPrefs::Open(m_dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeyString::COIN), 900);
}

// Starts on a clock moved back and forth; each start that offers the bonus claims it.
struct ClockCase {
    const char* name;
    std::vector<int> dayOffsets;  // the clock at each start, in days from the real date
    int expectClaims;
};

class BonusAndClock : public EarningsKept, public testing::WithParamInterface<ClockCase> {};

// A bonus is due only when the clock's day is later than the stored claim. With offsets 0, -1, 0
// the first start claims, the second finds a claim dated in its future and the third one of the
// same day: one claim. With -1, 0, 0 the first two starts claim and the third does not: two.
TEST_P(BonusAndClock, PaysAtMostOncePerRealDay) {
    const ClockCase& c = GetParam();
    // Offsets count from this fixed moment, not from the previous start, so 0, 1, 2 are three days
    // in a row.
    const sys_seconds real = now;
    int claims = 0;
    bool first = true;
    for (int offset : c.dayOffsets) {
        now = real + days(offset);
        if (first)
            Launch("US");
        else
            KillAndStart();
        first = false;
        ASSERT_TRUE(RunUntil([] { return !Scene<SceneIntro>(); }, 600));
        Steps(30);
        if (auto* bonus = Scene<SceneDailybonus>()) {
            ++claims;
            bonus->m_btnReward->onClick.Invoke();
            // The claim runs through to the main scene before the next start kills the process.
            ASSERT_TRUE(ReachScene<SceneMain>());
        }
    }
    EXPECT_EQ(claims, c.expectClaims) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, BonusAndClock,
    testing::Values(ClockCase{"real_then_a_day_back_then_real", {0, -1, 0}, 1},
                    ClockCase{"a_day_back_first_then_real", {-1, 0, 0}, 2},
                    ClockCase{"real_and_a_day_ahead_in_turn", {0, 1, 0, 1, 0, 1}, 2},
                    ClockCase{"a_week_back_and_forth", {0, -7, 0, -7, 0}, 1},
                    ClockCase{"real_days_one_after_another", {0, 1, 2}, 3}),
    [](const testing::TestParamInfo<ClockCase>& p) { return std::string(p.param.name); });

// Every path that credits coins, with the wallet just below its limit.
struct LimitCase {
    const char* name;
    bool fromBonus;
    std::function<void(EarningsKept&)> credit;
};

class WalletAtTheLimit : public EarningsKept, public testing::WithParamInterface<LimitCase> {};

// The start value is 47 below the largest int32_t, 2147483647, so even the 75 of the smallest
// direct credit would pass it by 28. The wallet has to stop at the limit exactly, not turn
// negative or refuse the credit.
TEST_P(WalletAtTheLimit, StaysAtTheLimitAndReadsBackSo) {
    const LimitCase& c = GetParam();
    constexpr int32_t kNearLimit = 2147483600;
    PlayerPrefs::SetInt(SaveKeyString::COIN, kNearLimit);
    if (c.fromBonus) {
        StoreBonus(Today() - days(1), 6);  // the biggest card
        Launch("US");
        ASSERT_TRUE(ReachScene<SceneDailybonus>());
    } else {
        ReachMainWithTutorialDone();
        if (HasFatalFailure()) return;
    }
    ASSERT_EQ(D().coin(), kNearLimit);
    c.credit(*this);
    // Long enough for flying coins to land, so the shown counter is checked after it has taken
    // them in.
    Steps(200);
    EXPECT_EQ(D().coin(), INT32_MAX) << c.name;
    EXPECT_GE(D().uiCoin(), 0) << c.name;
    KillAndStart();
    ASSERT_TRUE(RunUntil([] { return !Scene<SceneIntro>(); }, 600));
    EXPECT_EQ(D().coin(), INT32_MAX) << c.name << ": read back as stored";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WalletAtTheLimit,
    testing::Values(LimitCase{"daily_bonus", true,
                              [](EarningsKept& f) {
                                  f.Get<SceneDailybonus>()->m_btnReward->onClick.Invoke();
                              }},
                    LimitCase{"shop_video", false,
                              [](EarningsKept& f) {
                                  AdManager::Instance()->SetRemoveRewardAds(true);
                                  auto* shop = UIManager::Instance()->OpenPopup<UIPopupShop>();
                                  f.Run(30);
                                  shop->m_btnShowAD->onClick.Invoke();
                              }},
                    LimitCase{"shop_video_after_it_closed", false,
                              [](EarningsKept& f) {
                                  AdManager::Instance()->SetRemoveRewardAds(true);
                                  auto* shop = UIManager::Instance()->OpenPopup<UIPopupShop>();
                                  f.Run(30);
                                  UIManager::Instance()->ClosePopup(shop);
                                  f.Run(30);
                                  // Stands for a video that pays after its shop is gone: the
                                  // popup's callback is called by hand on the closed popup, so the
                                  // case relies on that object still existing 30 frames after
                                  // closing.
                                  shop->CallbackRewardSuccess();
                              }},
                    LimitCase{"constellation_reward", false,
                              [](EarningsKept&) {
                                  for (auto& s :
                                       DataManager::data().currentConstellationData->starDatas) {
                                      s->saveData->star = s->GetNeedStar();
                                      s->isClear = true;
                                  }
                                  ConstellationManager::Instance().CheckClearConstellation();
                              }},
                    LimitCase{"credit_through_the_wallet", false,
                              [](EarningsKept&) { DataManager::data().AddCoin(75); }}),
    [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

}  // namespace
