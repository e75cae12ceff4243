/*
 * Builds the panel that announces a completed constellation and plays it from start to end.
 * SetData fills the texts and starts AppearPopup, which slides the panel in, fires the burst,
 * sends the reward as flying coins, slides out and lets the in-game panel move on to the current
 * constellation. The balance itself is paid in ConstellationManager::CheckClearConstellation; the
 * coins here raise only the displayed count, uiCoin. Each coin carries its share and adds it on
 * landing, or at once when no coin can fly.
 */
#include "constellation/UIIngameCompleteConstellation.h"

#include <fmt/format.h>

#include "board/GameCoinEffect.h"
#include "constellation/ConstellationData.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationTemplates.h"
#include "constellation/PanelText.h"
#include "data/Coins.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "engine/SpriteLibrary.h"
#include "engine/TextMesh.h"
#include "services/SoundManager.h"
#include "ui/TranslateManager.h"
#include "util/CustomTextMesh.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"
#include "util/Tween.h"

namespace {

using namespace ConstellationLayout;
using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
using SFX = SoundManager::SFX_TYPE;

constexpr Color kGold = Color::FromRGBA8(0xff, 0xd8, 0x6b);

// Returns the fitter, not the mesh, so callers set their text through it. The mesh keeps the
// position, colour and draw order, and the fitter is its child.
CustomTextMesh* AddText(Node* parent, const char* name, Vector3 pos, float em, Color color,
                        float maxWidth) {
    auto* mesh = parent->AddChild<TextMesh>(name);
    mesh->SetLocalPosition(pos);
    mesh->SetCharacterSize(em / 3.0f);
    mesh->SetFontSize(30);
    mesh->anchor = TextAnchor::MiddleCenter;
    mesh->SetAlignment(TextAlignment::Center);
    mesh->color = color;
    mesh->sortingOrder = kOrderCompleteText;
    auto* fit = mesh->AddChild<CustomTextMesh>(mesh);
    fit->m_isAutoSize = true;
    fit->m_maxWitdh = maxWidth;
    return fit;
}

// Drops the depth: the panel stands at z -200, and a coin's start point could otherwise carry that
// offset into the flight.
Vector3 Planar(Vector3 v) {
    return {v.x, v.y, 0};
}

}  // namespace

UIIngameCompleteConstellation::UIIngameCompleteConstellation()
    : Node("UIIngameCompleteConstellation") {
    SetLocalPosition(kCompleteHidden);

    auto* back = AddChild<SlicedSpriteRenderer>("Back");
    back->SetSprite(SpriteLibrary::Get("popup_panel"));
    back->size = {5.9f, 3.3f};
    back->sortingOrder = kOrderCompleteBack;

    auto* ribbon = AddChild<SpriteRenderer>("Ribbon");
    ribbon->SetSprite(SpriteLibrary::Get("ribbon"));
    ribbon->SetLocalPosition({0, 1.55f, 0});
    ribbon->size = {4.3f, 1.05f};
    ribbon->sortingOrder = kOrderCompleteBack;

    m_textExplain = AddText(this, "TextExplain", {0, 1.62f, 0}, 0.34f, Color::white(), 3.4f);
    m_textName = AddText(this, "TextName", {0, 0.62f, 0}, 0.56f, kGold, 5.0f);

    auto* icon = AddChild<SpriteRenderer>("CoinIcon");
    icon->SetSprite(SpriteLibrary::Get("coin_icon"));
    icon->SetLocalPosition({-0.42f, -0.48f, 0});
    icon->size = {0.56f, 0.56f};
    icon->sortingOrder = kOrderCompleteIcon;
    // The coins take off from this icon, so moving it also moves the start of their path.
    m_transFromCoin = icon;

    m_textRewardValue = AddChild<TextMesh>("TextRewardValue");
    m_textRewardValue->SetLocalPosition({-0.06f, -0.48f, 0});
    m_textRewardValue->SetCharacterSize(0.5f / 3.0f);
    m_textRewardValue->SetFontSize(30);
    m_textRewardValue->anchor = TextAnchor::MiddleLeft;
    m_textRewardValue->color = kGold;
    m_textRewardValue->sortingOrder = kOrderCompleteText;

    auto* burst = AddChild<ParticleSystem>("Particle");
    burst->SetLocalPosition({0, 0.62f, 0});
    burst->count = 48;
    burst->lifetimeMin = 0.8f, burst->lifetimeMax = 1.5f;
    burst->speedMin = 1.5f, burst->speedMax = 4.0f;
    burst->gravity = 1.2f;
    burst->startSize = 0.22f, burst->endSize = 0.02f;
    burst->startColor = Color::FromRGBA8(0xff, 0xe9, 0x9a);
    burst->endColor = Color{0.7f, 0.82f, 1.0f, 0};
    burst->sprite = SpriteLibrary::Get("particle_spark");
    burst->additive = true;
    burst->sortingOrder = kOrderCompleteParticle;
    // The burst stays off until AppearPopup has finished the slide.
    burst->SetActive(false);
    m_objParticle = burst;

    SetActive(false);
}

// The burst is switched off before the panel is shown, or one left on from an earlier showing
// would appear with it. The panel must be active before StartRoutine, as a routine cannot run on a
// hidden node. Missing data or a missing table gives an empty name and a reward of 0.
void UIIngameCompleteConstellation::SetData(std::shared_ptr<ConstellationData> constellationData) {
    if (m_objParticle) m_objParticle->SetActive(false);
    SetActive(true);
    m_constellationData = std::move(constellationData);
    const ConstellationTableData* table =
        m_constellationData ? m_constellationData->tableData.get() : nullptr;
    m_textName->SetText(table ? PanelText::Get(table->name_key) : std::string());
    m_textRewardValue->SetText(
        TranslateManager::Instance().FormatNumber(table ? table->reward : 0));
    m_textExplain->SetText(PanelText::Get("normal038"));
    // A sequence still running is stopped first; two at once would both move the panel and both
    // send coins.
    if (m_appear) StopRoutine(m_appear);
    m_appear = StartRoutine(AppearPopup());
}

// The steps run strictly one after another. Waiting for GetReward holds the panel open until the
// last coin has been sent, not until it has landed.
Routine UIIngameCompleteConstellation::AppearPopup() {
    SoundManager::Instance()->PlaySFX(SFX::RESULT);
    co_await Util::Move::MoveByTime(this, kCompleteHidden, kCompleteShown, false, kSlideTime,
                                    EASING_TYPE::easeOutBack);
    if (m_objParticle) m_objParticle->SetActive(true);
    co_await WaitSeconds{kParticleTime};
    co_await GetReward();
    co_await WaitSeconds{kPauseTime};
    co_await Util::Move::MoveByTime(this, kCompleteShown, kCompleteHidden, false, kSlideTime,
                                    EASING_TYPE::easeInBack);
    // This comes before the hiding, because hiding a node stops its routines and this routine runs
    // on the panel.
    ConstellationManager::Instance().SetIngameConstellationData();
    SetActive(false);
}

// Sends the coins one at a time, kCoinInterval apart, each worth the same whole-number share.
// Without table data the share is 0, and the coins are still sent.
Routine UIIngameCompleteConstellation::GetReward() {
    int32_t reward = m_constellationData && m_constellationData->tableData
                         ? m_constellationData->tableData->reward
                         : 0;
    for (int32_t i = 0; i < kCoinCount; ++i) {
        SendCoin(reward / kCoinCount);
        co_await WaitSeconds{kCoinInterval};
    }
}

// Start and target lie under different parents, so both are converted to the coin root's local
// space, where the flight is calculated. The root must be set; SendCoin checks that before
// calling.
Vector3 UIIngameCompleteConstellation::InCoinRoot(const Node* node) const {
    return Planar(m_transRootCoin->InverseTransformPoint(node->position()));
}

// Scales a 0 to 1 draw by hand because the bounds may come in falling order, which
// std::uniform_real_distribution does not allow. GetBezierPosition passes such bounds whenever the
// target lies to the left.
float UIIngameCompleteConstellation::Uniform(float a, float b) {
    float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_rng);
    return a + (b - a) * u;
}

// Picks a random middle point so that the coins spread out instead of following one line. From (0,
// 0) to (6, 9), h is 3 and d is 3: x falls in 3 to 6 or in 0 to 3 with equal chance, and y in the
// middle third, 3 to 6. Negative differences work the same way.
Util::BezierArray UIIngameCompleteConstellation::GetBezierPosition(Vector3 from, Vector3 to) {
    float h = (to.x - from.x) * 0.5f;
    float d = (to.y - from.y) / 3.0f;
    Vector3 c;
    c.x = std::bernoulli_distribution(0.5)(m_rng) ? Uniform(to.x - h, to.x)
                                                  : Uniform(from.x, from.x + h);
    c.y = from.y + Uniform(d, 2 * d);
    c.z = 0;
    return Util::Move::MakeBezierArray({from, c, to});
}

void UIIngameCompleteConstellation::SendCoin(int32_t coin) {
    Data& data = DataManager::data();
    GameCoinEffect* effect = nullptr;
    // A missing root, start, target or template leaves effect null, which leads to the direct
    // update of the counter below.
    if (m_transRootCoin && m_transFromCoin && m_transTargetCoin &&
        Resources::HasTemplate(GameCoinEffect::kClassName))
        effect = PoolingManager::Instance()->PopItem<GameCoinEffect>();
    if (!effect) {
        // Nothing to fly: the counter still has to catch up with the balance.
        data.uiCoin(Coins::Add(data.uiCoin(), coin));
        return;
    }
    Vector3 from = InCoinRoot(m_transFromCoin);
    Vector3 to = InCoinRoot(m_transTargetCoin.get());
    effect->SetCoin(GameCoinEffect::COIN_TYPE::ONE);
    // The amount travels with the coin, and LandCoin takes it out on arrival.
    effect->SetPendingValue(coin);
    Util::Transform::SetParent(effect, m_transRootCoin, false, from);
    // The time follows the straight distance, not the curve, so a target twice as far away takes
    // twice as long.
    float time = (from - to).xy().Length() / kCoinSpeed;
    Util::BezierArray path = GetBezierPosition(from, to);
    // Both routines run on the coin rather than on the panel, so coins still in the air keep
    // flying when AppearPopup hides the panel.
    effect->StartRoutine(
        Util::Tween::TweenScale(effect, Vector3::one(), kCoinEndScale, time, EASING_TYPE::linear));
    effect->StartRoutine(
        effect->MoveAlong(from, path[0][1], to, time, [effect] { LandCoin(effect); }));
}

// Uses nothing of the panel, so it works after the panel has been hidden. The amount is taken out
// before PushItem, since the pool may hand the coin out again afterwards.
void UIIngameCompleteConstellation::LandCoin(GameCoinEffect* coin) {
    SoundManager::Instance()->PlaySFX(SFX::GET_COIN);
    Data& data = DataManager::data();
    data.uiCoin(Coins::Add(data.uiCoin(), coin->TakePendingValue()));
    PoolingManager::Instance()->PushItem(coin);
}
