/*
 * Applies changes to the player's state and describes which members are loaded and stored. Setters
 * drop a value that changes nothing, store the new one, then raise the event, so a listener
 * reading the getter sees the new value; the tutorial setter skips that test. Best score, ad
 * removal and coin changes also request a progress save, while the sound switches wait for the
 * next full save. DataLoader walks the list from Members to fill and store a Data.
 */
#include "data/Data.h"

#include <algorithm>

#include "constellation/ConstellationDataLoader.h"
#include "core/BlockDataLoader.h"
#include "data/Coins.h"
#include "data/DailyBonusRewardLoader.h"
#include "data/DataLoad.h"
#include "data/DataSave.h"
#include "data/ProgressSave.h"
#include "data/SaveKeyString.h"

namespace {
std::function<void(int64_t)>& LeaderboardReport() {
    static std::function<void(int64_t)> report;
    return report;
}
}  // namespace

// An empty function turns reporting off, since bestScore tests it before calling.
void Data::SetLeaderboardReport(std::function<void(int64_t)> report) {
    LeaderboardReport() = std::move(report);
}

void Data::isBGMOn(bool value) {
    if (_isBGMOn == value) return;
    _isBGMOn = value;
    eventChangeBGM.Invoke(value);
}

void Data::isSFXOn(bool value) {
    if (_isSFXOn == value) return;
    _isSFXOn = value;
    eventChangeSFX.Invoke(value);
}

void Data::bestScore(int64_t value) {
    if (value <= _bestScore) return;
    // Runs before the assignment, so a callback that reads bestScore() still gets the old record.
    if (LeaderboardReport()) LeaderboardReport()(value);
    _bestScore = value;
    eventChangeBest.Invoke();
    ProgressSave::Request();
}

void Data::isRemoveAds(bool value) {
    if (_isRemoveAds == value) return;
    _isRemoveAds = value;
    eventChangeRemoveAD.Invoke(value);
    ProgressSave::Request();
}

void Data::coin(int32_t value) {
    // Passes the difference, widened to 64 bits so the subtraction cannot overflow: with 30 coins,
    // 100 adds 70, and -5 counts as 0 and adds -30.
    AddCoin(static_cast<int64_t>(std::max<int32_t>(value, 0)) - _coin);
}

int32_t Data::AddCoin(int64_t amount) {
    const int32_t next = Coins::Add(_coin, amount);
    // Compares after clamping, so adding to a full balance raises no event and requests no save.
    if (next == _coin) return _coin;
    _coin = next;
    eventChangeCoin.Invoke();
    ProgressSave::Request();
    return _coin;
}

bool Data::SpendCoin(int32_t cost) {
    // A negative cost would add coins once negated below; a cost of 0 succeeds and changes
    // nothing.
    if (cost < 0 || _coin < cost) return false;
    AddCoin(-static_cast<int64_t>(cost));
    return true;
}

void Data::AddUICoin(int64_t amount) {
    uiCoin(Coins::Add(_uiCoin, amount));
}

void Data::uiCoin(int32_t value) {
    if (_uiCoin == value) return;
    _uiCoin = value;
    eventChangeUICoin.Invoke();
}

void Data::tutorial(TUTORIAL_TYPE value) {
    _tutorial = value;
    eventChangeTutorial.Invoke();
}

const MemberBindings<Data>& Data::Members() {
    // Built once, on the first call. Loading follows this order, so a stored member must come
    // before any loader that reads it.
    static const MemberBindings<Data> members = [] {
        using K = SaveKeyString;
        MemberBindings<Data> m;
        m.push_back(BindProperty<Data, bool>("isBGMOn", &Data::isBGMOn, &Data::isBGMOn,
                                             DataSaveBool(K::IS_BGM_ON, true)));
        m.push_back(BindProperty<Data, bool>("isSFXOn", &Data::isSFXOn, &Data::isSFXOn,
                                             DataSaveBool(K::IS_SFX_ON, true)));
        m.push_back(BindProperty<Data, int64_t>("bestScore", &Data::bestScore, &Data::bestScore,
                                                DataSaveLong(K::BEST_SCORE, 0, 0)));
        m.push_back(BindProperty<Data, bool>("isRemoveAds", &Data::isRemoveAds, &Data::isRemoveAds,
                                             DataSaveBool(K::IS_REMOVE_AD, false)));
        m.push_back(BindProperty<Data, int32_t>("coin", &Data::coin, &Data::coin,
                                                DataSaveInt(K::COIN, 0, 0)));
        m.push_back(BindField("dailyBonusData", &Data::dailyBonusData,
                              DataSaveObject<DailyBonusData>(K::DAILY_BONUSE)));
        m.push_back(BindField("blocks", &Data::blocks, DataLoad<BlockDataLoader>()));
        m.push_back(BindField("dailyBonusRewards", &Data::dailyBonusRewards,
                              DataLoad<DailyBonusRewardLoader>()));
        m.push_back(BindField("constellationStarSaveDatas", &Data::constellationStarSaveDatas,
                              DataSaveObject<ConstellationStarSaveDatas>(K::CONSTELLATION)));
        m.push_back(BindField("constellationDatas", &Data::constellationDatas,
                              DataLoad<ConstellationDataLoader>()));
        return m;
    }();
    return members;
}
