/*
 * Builds and runs the daily bonus scene: a strip of reward cards with a plain claim and a doubled
 * one for watching an ad. Both claims meet in StartCollect, which has Credit pay and request the
 * save first and then starts MoveCoin, a routine that only animates and finally leaves for the
 * main scene. Because Credit moves the stored index on, m_collectIndex remembers which card the
 * coins fly from. m_isCollecting blocks a second claim during the same visit, and m_isLeaving a
 * second scene change.
 */
#include "ui/SceneDailybonus.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "board/EffectTemplates.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/PlayClock.h"
#include "data/ProgressSave.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderDevice.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "services/SoundManager.h"
#include "ui/GamePopups.h"
#include "ui/GamePopupsLayout.h"
#include "ui/SceneMain.h"
#include "ui/TranslateManager.h"
#include "ui/UICoin.h"
#include "ui/UICoinFlight.h"
#include "ui/UIManager.h"
#include "ui/UIPopupNoticeNoAD.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"
#include "util/UtcClock.h"

namespace L = GamePopupsLayout;

namespace {
// The cards' own scale and the strip's: the positions are closer than a card is wide.
constexpr float kCardScale = 0.76f;
// A card's scale applies inside the strip's, so a card appears at 0.76 * 1.15 = 0.874 of its own
// size.
constexpr float kStripScale = 1.15f;
}  // namespace

SceneDailybonus::SceneDailybonus() : SceneBase("SceneDailybonus") {}

std::unique_ptr<Node> SceneDailybonus::BuildScene() {
    RegisterEffectTemplates();
    RegisterDailyBonusTemplates();
    RegisterGamePopups();
    auto root = std::make_unique<SceneDailybonus>();
    // root owns the tree; s only fills in the members. OnActivate uses most of these pointers
    // unchecked, so they must be set before the scene is enabled.
    SceneDailybonus* s = root.get();
    root->AddChild<Camera>();
    auto* canvas = root->AddChild<Canvas>("Canvas");
    auto* sky = canvas->AddChild<UIImage>("ImageBack");
    sky->Stretch();
    sky->SetSprite("bg_night_sky");

    s->m_transRootCoin = L::CoinAnchor(canvas);

    UIImage* panel = L::Panel(canvas, {680, 760}, {0, 10});
    s->m_textTitle = L::Title(panel, 460);
    s->m_textInfo = L::Text(panel, "TextInfo", {600, 60}, {0, 305}, 26, L::kLabelColor);

    auto* items = panel->AddChild<RectTransform>("RootItem");
    items->SetAnchoredPosition({12, 0});
    items->SetLocalScale({kStripScale, kStripScale, 1});
    s->m_transRootItem = items;

    L::Button claim = L::WideButton(panel, "BtnReward", "btn_green", {300, 104}, {-160, -290});
    s->m_btnReward = claim.button;
    s->m_textClaim = claim.text;
    L::Button twice = L::WideButton(panel, "BtnADReward", "btn_gold", {300, 104}, {160, -290},
                                    "icon_ad_video", L::kDarkTextColor);
    s->m_btnADReward = twice.button;
    s->m_textADClaim = twice.text;

    // Coins fly above everything on the canvas, in the strip's units.
    auto* effects = canvas->AddChild<RectTransform>("RootCoinEffect");
    effects->Stretch();
    effects->ReserveChildren(UICoinFlight::kCoinCount * 2 + 1);
    s->m_transRootCoinEffect = effects;
    auto* particle = effects->AddChild<ParticleSystem>("CoinParticle");
    particle->space = DrawSpace::UI;
    particle->count = 18;
    particle->lifetimeMin = 0.4f;
    particle->lifetimeMax = 0.8f;
    particle->speedMin = 80;
    particle->speedMax = 240;
    particle->startSize = 14;
    particle->endSize = 2;
    particle->startColor = Color::FromRGBA8(0xff, 0xe2, 0x8a, 0xff);
    particle->endColor = {1.0f, 0.85f, 0.4f, 0.0f};
    // Without a render device the sprite is left unset, and the rest of the scene is still built.
    if (RenderDevice::Get()) particle->sprite = SpriteLibrary::Get("particle_spark");
    // Kept off until OnCoinArrive turns it on for the last coin.
    particle->SetActive(false);
    s->m_objCoinParticle = particle;
    return root;
}

// The table may hold more rewards than there are card positions, so the shorter of the two counts.
// The result is 0 for an empty table, which both claim paths test before using an index.
int32_t SceneDailybonus::StripLength() {
    return std::min<int32_t>(kMaxCards,
                             static_cast<int32_t>(DataManager::data().dailyBonusRewards.size()));
}

// Ready once 86400 seconds have passed since rewardTime. Credit normally stores the start of the
// day there, so a claim at 15:00 is dated 00:00 and the next one opens at the following 00:00, not
// at 15:00. A rewardTime in the future gives a negative span and is not ready.
bool SceneDailybonus::IsReady(const DailyBonusData& data, std::chrono::sys_seconds now) {
    using Days = std::chrono::duration<double, std::ratio<86400>>;
    return std::chrono::duration_cast<Days>(now - data.rewardTime).count() >= 1.0;
}

bool SceneDailybonus::CheckDailyBonus() {
    return IsReady(DataManager::data().dailyBonusData, PlayClock::Now());
}

void SceneDailybonus::OnActivate() {
    m_isCollecting = false;
    m_isLeaving = false;
    // Kept for Credit, which dates the claim by the later of this moment and the claim itself.
    m_openTime = PlayClock::Now();
    // The coin display is borrowed from the pool and given back in OnDisable. With no template
    // registered it stays null, which the next line allows for.
    if (!m_coin && Resources::HasTemplate(UICoin::kClassName))
        m_coin = PoolingManager::Instance()->PopItem<UICoin>();
    if (m_coin) Util::Transform::SetParent(m_coin, m_transRootCoin, false, {0, 0, 0});
    UICoinFlight::Prewarm(1);

    const auto& rewards = DataManager::data().dailyBonusRewards;
    const int32_t count = StripLength();
    // The cards are made on the first activation only; a later one reuses them and just refreshes
    // their state through SetItems.
    if (m_listDailyItems.empty()) {
        for (int32_t i = 0; i < count; ++i) {
            auto made = Resources::Instantiate<UIDailyBonusItem>(UIDailyBonusItem::kClassName);
            // If a card cannot be made the strip simply stays shorter; SetItems and MoveCoin check
            // the list's size before they touch a card.
            if (!made) break;
            UIDailyBonusItem* item = made.get();
            // Adopt takes over ownership, and the raw pointer taken before the move stays valid
            // for placing and listing the card.
            m_transRootItem->Adopt(std::move(made));
            Util::Transform::SetParent(item, m_transRootItem, false,
                                       m_arrayItemPositions[static_cast<size_t>(i)]);
            item->SetLocalScale({kCardScale, kCardScale, 1});
            m_listDailyItems.push_back(item);
        }
    }
    (void)rewards;
    SetItems();

    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal001"));
    m_textClaim->SetText(tm.GetTranslateText("normal002"));
    m_textADClaim->SetText(tm.GetTranslateText("normal130"));
    m_textInfo->SetText(tm.GetTranslateText("normal131"));
    // Registered under this as the key, which is what OnDisable passes to Remove; without that,
    // another activation would add a second handler.
    m_btnReward->onClick.Add([this] { OnClickReward(); }, this);
    m_btnADReward->onClick.Add([this] { OnClickADReward(); }, this);
    m_objCoinParticle->SetActive(false);
    SceneBase::OnActivate();

    if (count == 0) {
        // Nothing to claim with an empty table: straight on to the game.
        Debug::LogError("Daily bonus table is empty");
        GoMain();
    }
}

void SceneDailybonus::SetItems() {
    const auto& rewards = DataManager::data().dailyBonusRewards;
    int32_t index = DataManager::data().dailyBonusData.rewardIndex;
    if (index < 0 || index >= StripLength()) index = 0;
    for (size_t i = 0; i < m_listDailyItems.size() && i < rewards.size(); ++i) {
        const auto n = static_cast<int32_t>(i);
        // With index 2, cards 0 and 1 show as complete, card 2 as ready and the later ones as
        // enabled.
        DAILY_BONUS_TYPE type = n < index    ? DAILY_BONUS_TYPE::REWARD_COMPLETE
                                : n == index ? DAILY_BONUS_TYPE::REWARD_READY
                                             : DAILY_BONUS_TYPE::REWARD_ENABLE;
        m_listDailyItems[i]->SetData(rewards[i], type);
    }
}

void SceneDailybonus::OnDisable() {
    if (m_btnReward) m_btnReward->onClick.Remove(this);
    if (m_btnADReward) m_btnADReward->onClick.Remove(this);
    if (m_coin) {
        PoolingManager::Instance()->PushItem(m_coin);
        // Cleared so the next activation takes a coin from the pool again instead of using one
        // already handed back.
        m_coin = nullptr;
    }
}

void SceneDailybonus::OnClickReward() {
    if (m_isCollecting || StripLength() == 0) return;
    int32_t index =
        std::clamp(DataManager::data().dailyBonusData.rewardIndex, 0, StripLength() - 1);
    StartCollect(DataManager::data().dailyBonusRewards[static_cast<size_t>(index)].reward);
}

void SceneDailybonus::OnClickADReward() {
    SoundManager::Instance()->PlaySFX(SoundManager::SFX_TYPE::BUTTON);
    if (m_isCollecting || StripLength() == 0) return;
    AdManager* ads = AdManager::Instance();
    // Only a video that is already loaded is shown; unlike the waiting path used elsewhere, one
    // still loading leads straight to the notice.
    if (ads->GetRewardState(AdManager::REWARD_AD_TYPE::NORMAL) !=
        AdManager::REWARD_AD_STATE::LOAD_SUCCESS) {
        UIManager::Instance()->OpenPopup<UIPopupNoticeNoAD>();
        return;
    }
    // The reward may arrive after the scene is gone, so the callback holds a NodeRef and gives up
    // when it is empty. The other conditions are tested again too, as they may have changed since
    // the press.
    ads->ShowReward(AdManager::REWARD_AD_TYPE::NORMAL, nullptr, nullptr, [ref = NodeRef(this)] {
        auto* self = static_cast<SceneDailybonus*>(ref.get());
        if (!self || self->m_isCollecting || StripLength() == 0) return;
        int32_t index =
            std::clamp(DataManager::data().dailyBonusData.rewardIndex, 0, StripLength() - 1);
        // Pays twice the card's reward, looked up when the video is done rather than when the
        // button was pressed.
        self->StartCollect(
            DataManager::data().dailyBonusRewards[static_cast<size_t>(index)].reward * 2);
    });
}

void SceneDailybonus::StartCollect(int32_t coinCount) {
    // Set before paying, and cleared only by OnActivate, so one visit pays one claim.
    m_isCollecting = true;
    m_collectIndex = Credit(coinCount);
    m_routineCoin = StartRoutine(MoveCoin(m_collectIndex, coinCount));
}

// Pays the claim, moves the strip on and returns the index of the card just claimed, not the
// advanced one. No coin animation is involved, so the result does not depend on the routine
// finishing.
int32_t SceneDailybonus::Credit(int32_t coinCount) {
    // Paid and stored before the coins fly: a window closed mid-flight keeps the claim.
    Data& data = DataManager::data();
    DailyBonusData& bonus = data.dailyBonusData;
    // At least 1, so the upper bound of the clamp cannot drop to -1, below its lower bound.
    const int32_t length = std::max(1, StripLength());
    const int32_t index = std::clamp(bonus.rewardIndex, 0, length - 1);
    // The strip wraps round: with 7 cards, index 2 is followed by 3, and index 6 by 0.
    bonus.rewardIndex = index + 1 >= length ? 0 : index + 1;
    // The later of the opening and the claim, and never before the stored claim: a clock set
    // back while the scene was open must not date the claim before the day it was offered
    // on.
    bonus.rewardTime = std::max(bonus.rewardTime,
                                Util::UtcClock::StartOfDay(std::max(m_openTime, PlayClock::Now())));
    data.AddCoin(coinCount);
    ProgressSave::Request();
    return index;
}

Routine SceneDailybonus::MoveCoin(int32_t index, int32_t coinCount) {
    // Integer division drops any remainder, so 25 spread over 10 coins would be 2 each. The amount
    // paid is unaffected, as Credit has already added the whole of it.
    const int32_t coinValue = coinCount / UICoinFlight::kCoinCount;
    for (int32_t i = 0; i < UICoinFlight::kCoinCount; ++i) {
        // Only the final coin carries the last mark, so the particle burst in OnCoinArrive plays
        // once per claim.
        SendCoin(coinValue, i == UICoinFlight::kCoinCount - 1);
        co_await WaitSeconds{UICoinFlight::kLaunchInterval};
    }
    co_await WaitSeconds{kSettleSeconds};

    Data& data = DataManager::data();
    // The card turns to complete only after the flight, though the claim was stored before it.
    // Both sizes are checked, since the list of cards and the reward table can differ in length.
    if (static_cast<size_t>(index) < m_listDailyItems.size() &&
        static_cast<size_t>(index) < data.dailyBonusRewards.size())
        m_listDailyItems[static_cast<size_t>(index)]->SetData(
            data.dailyBonusRewards[static_cast<size_t>(index)], DAILY_BONUS_TYPE::REWARD_COMPLETE);

    // A second pause leaves the completed card on screen for a moment before the scene changes.
    co_await WaitSeconds{kSettleSeconds};
    GoMain();
}

void SceneDailybonus::SendCoin(int32_t coin, bool isLast) {
    // From the card being claimed: the strip has already moved on.
    const int32_t index = std::clamp(m_collectIndex, 0, kMaxCards - 1);
    // The card's place, through the strip's scale, in the flight layer.
    Vector3 card = m_arrayItemPositions[static_cast<size_t>(index)];
    // Goes from the strip's space to the world and back into the flight layer's space. This brings
    // in the strip's scale: a card at x 100 lies 115 from the strip's origin.
    Vector3 from =
        m_transRootCoinEffect->InverseTransformPoint(m_transRootItem->TransformPoint(card));
    from.z = 0;
    Vector3 to = UICoinFlight::IconPosition(m_coin, m_transRootCoinEffect);
    // The straight distance sets the time, so coins from farther cards fly longer; 600 units at a
    // speed of 1200 would take 0.5 s. The curved path itself is longer than that line.
    float time = (to - from).xy().Length() / kCoinSpeed;
    UICoinFlight::SendCoin(m_transRootCoinEffect, from, to,
                           UICoinFlight::GetBezierControl(from, to, true), time, kCoinEndScale,
                           coin, isLast, &SceneDailybonus::OnCoinArrive, this);
}

void SceneDailybonus::OnCoinArrive(Node* owner, UICoinItem* coin) {
    auto* self = static_cast<SceneDailybonus*>(owner);
    // Read before Land takes the coin over; the coin is not touched after that call.
    const bool isLast = coin->isLast;
    UICoinFlight::Land(coin);
    if (isLast && self->m_objCoinParticle) {
        self->m_objCoinParticle->SetLocalPosition(
            UICoinFlight::IconPosition(self->m_coin, self->m_transRootCoinEffect));
        // Switched off and on again, so the burst restarts even if the particle node is still
        // active from an earlier one.
        self->m_objCoinParticle->SetActive(false);
        self->m_objCoinParticle->SetActive(true);
    }
}

void SceneDailybonus::GoMain() {
    // Keeps a second call from starting another fade while the first is under way.
    if (m_isLeaving) return;
    m_isLeaving = true;
    UIManager::Instance()->SetSceneWithFade<SceneMain>();
}

// Ties the scene's name to its builder, so this has to run before the scene is first loaded by
// name.
void RegisterDailyBonusScene() {
    SceneManager::RegisterScene(std::string(SceneDailybonus::SceneName),
                                SceneDailybonus::BuildScene);
}
