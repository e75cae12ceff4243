/*
 * Shows the constellation being collected, taken from DataManager, as texts and a picture.
 * m_listConstellation holds one record per star: a pooled star item, a pooled line item and the
 * panel's own star count. SetConstellation rebuilds it all and starts a reveal; a change event
 * first fades the old items, then calls it. Between rebuilds, CallbackEffectComplete advances the
 * records landing by landing, and the last landing on a completed constellation starts the pulses
 * and hands over to the completion panel. Three routine handles keep reveal, change and
 * celebration apart, and whatever resizes the list must stop the reveal first.
 */
#include "constellation/UIIngameConstellation.h"

#include <cmath>

#include <fmt/format.h>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationLineItem.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarData.h"
#include "constellation/ConstellationStarItem.h"
#include "constellation/ConstellationTemplates.h"
#include "constellation/PanelText.h"
#include "constellation/UIIngameCompleteConstellation.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Resources.h"
#include "engine/SpriteLibrary.h"
#include "engine/TextMesh.h"
#include "ui/TranslateManager.h"
#include "util/CustomTextMesh.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"
#include "util/Tween.h"

namespace {

using namespace ConstellationLayout;
using EASING_TYPE = Util::EasingCurve::EASING_TYPE;
using STATE = ConstellationData::CONSTELLATION_STATE;

constexpr Color kGold = Color::FromRGBA8(0xff, 0xd8, 0x6b);
constexpr Color kPale = Color::FromRGBA8(0xb9, 0xc6, 0xee);

TextMesh* AddMesh(Node* parent, const char* name, Vector3 pos, float em, Color color,
                  TextAnchor anchor) {
    auto* mesh = parent->AddChild<TextMesh>(name);
    mesh->SetLocalPosition(pos);
    // Character size and the fixed font size of 30 belong together: an em of 0.3 gives 0.1 × 30 =
    // 3, so changing one alone rescales the panel's text.
    mesh->SetCharacterSize(em / 3.0f);
    mesh->SetFontSize(30);
    mesh->anchor = anchor;
    mesh->color = color;
    mesh->sortingOrder = kOrderPanelText;
    return mesh;
}

// Returns the fitting node, which is a child of the mesh. The position was given to the mesh, so
// moving the returned node does not move that parent.
CustomTextMesh* AddText(Node* parent, const char* name, Vector3 pos, float em, Color color,
                        TextAnchor anchor) {
    TextMesh* mesh = AddMesh(parent, name, pos, em, color, anchor);
    mesh->SetAlignment(TextAnchorAlignment(anchor));
    auto* fit = mesh->AddChild<CustomTextMesh>(mesh);
    fit->m_isAutoSize = true;
    fit->m_maxWitdh = kColumnWidth;
    return fit;
}

}  // namespace

UIIngameConstellation::UIIngameConstellation() : Node("UIIngameConstellation") {
    // Either missing name triggers the registration; once both exist, building another panel skips
    // it.
    if (!Resources::HasTemplate(ConstellationStarItem::kClassName) ||
        !Resources::HasTemplate(ConstellationLineItem::kClassName))
        RegisterConstellationTemplates();

    // A night-blue veil under the glass keeps the sky's own stars out of the picture.
    auto* veil = AddChild<SpriteRenderer>("Veil");
    veil->SetSprite(SpriteLibrary::White());
    veil->SetLocalPosition(kPanelCenter);
    // Same centre as the glass but 0.08 shorter, so 0.04 stays uncovered at the top and at the
    // bottom.
    veil->size = {kPanelSize.x, kPanelSize.y - 0.08f};
    veil->color = Color::FromRGBA8(0x06, 0x0c, 0x26, 0xd8);
    veil->sortingOrder = kOrderPanelBack - 1;

    auto* back = AddChild<SlicedSpriteRenderer>("Back");
    back->SetSprite(SpriteLibrary::Get("panel_glass"));
    back->SetLocalPosition(kPanelCenter);
    back->size = kPanelSize;
    back->sortingOrder = kOrderPanelBack;

    m_transRootHide = AddChild<Node>("RootHide");
    // Items parked under this inactive node count as not enabled. The fade, the pulses and the
    // particle check all use that to skip stars not yet revealed.
    m_transRootHide->SetActive(false);
    // The columns read from the right in right-to-left languages; the star picture is a
    // picture and keeps its drawing.
    SetLayoutMirror(LayoutMirror::Mirror);
    auto* picture = AddChild<Node>("RootPicture");
    picture->SetLayoutMirror(LayoutMirror::Keep);
    // Lines first, so stars draw over the ends of their lines at equal order.
    m_transRootLine = picture->AddChild<Node>("RootLine");
    // Both roots share one origin, so a result of GetPosition means the same point under either.
    m_transRootLine->SetLocalPosition(kStarRoot);
    m_transRootStar = picture->AddChild<Node>("RootStar");
    m_transRootStar->SetLocalPosition(kStarRoot);

    m_textConstellationName = AddText(this, "TextConstellationName", {kLeftColumnX, kUpperRowY, 0},
                                      0.3f, kGold, TextAnchor::MiddleLeft);
    m_textRate = AddText(this, "TextRate", {kLeftColumnX, kLowerRowY, 0}, 0.36f, Color::white(),
                         TextAnchor::MiddleLeft);
    m_textReward = AddText(this, "TextReward", {kRightColumnX, kUpperRowY, 0}, 0.26f, kPale,
                           TextAnchor::MiddleRight);

    m_spriteRewardCoin = AddChild<SpriteRenderer>("RewardCoinIcon");
    m_spriteRewardCoin->SetSprite(SpriteLibrary::Get("coin_icon"));
    m_spriteRewardCoin->size = {0.34f, 0.34f};
    m_spriteRewardCoin->sortingOrder = kOrderPanelText;
    // A plain mesh, since PlaceRewardCoin measures its width directly. Anchored on the right, it
    // grows leftwards, towards the coin.
    m_textRewardValue = AddMesh(this, "TextRewardValue", {kRightColumnX, kLowerRowY, 0}, 0.34f,
                                kGold, TextAnchor::MiddleRight);

    m_completeConstellation = AddChild<UIIngameCompleteConstellation>();
    // A sibling of the completion panel rather than its child, so switching that panel off does
    // not switch off what hangs here.
    m_transRootCoin = AddChild<Node>("RootCoin");
    m_completeConstellation->m_transRootCoin = m_transRootCoin;
}

void UIIngameConstellation::SetCoinTarget(Node* coinIcon) {
    m_completeConstellation->m_transTargetCoin = NodeRef(coinIcon);
}

// A celebration has two stages: the pulses run here, then the completion panel's own routine.
// Testing only one would report idle during the other and let CallbackEffectComplete start a
// second celebration.
bool UIIngameConstellation::isCompleteEffectPlaying() const {
    return m_completeRoutine.IsRunning() || m_completeConstellation->isPlaying();
}

// Removing before adding keeps one subscription per event, even if the hook runs twice. The
// closing SetConstellation catches up with what changed while the panel was disabled.
void UIIngameConstellation::OnEnable() {
    ConstellationManager& manager = ConstellationManager::Instance();
    manager.eventStarEffectComplete.Remove(this);
    manager.eventChangeIngameConstellation.Remove(this);
    manager.eventStarEffectComplete.Add(
        [this](ConstellationStarData* s, bool isLast) { CallbackEffectComplete(s, isLast); }, this);
    manager.eventChangeIngameConstellation.Add([this] { ChangeConstellation(); }, this);
    // A language chosen in the settings names the constellation at once.
    TranslateManager::eventChangeLanguage().Remove(this);
    // This reruns the whole rebuild, so a language change also replays the star-by-star reveal.
    TranslateManager::eventChangeLanguage().Add([this] { SetConstellation(); }, this);
    SetConstellation();
}

// The handlers capture this, so they must not stay subscribed once the panel is off. OnEnable
// makes up for missed events.
void UIIngameConstellation::OnDisable() {
    ConstellationManager& manager = ConstellationManager::Instance();
    manager.eventStarEffectComplete.Remove(this);
    manager.eventChangeIngameConstellation.Remove(this);
    TranslateManager::eventChangeLanguage().Remove(this);
}

// Table units to panel units: x = 25 gives 25 × 0.048 = 1.2.
Vector3 UIIngameConstellation::GetPosition(const ConstellationMapStarTableData& tableData) {
    return {tableData.x * kPictureScale, tableData.y * kPictureScale, 0};
}

int32_t UIIngameConstellation::GetRatePercent(int32_t clearCount, int32_t starCount) {
    // An empty constellation reads 0 and avoids dividing by zero.
    if (starCount <= 0) return 0;
    float percent = static_cast<float>(clearCount) / static_cast<float>(starCount) * 100.0f;
    // The default rounding mode sends halves to the even integer.
    return static_cast<int32_t>(std::nearbyint(percent));
}

// Looks up the table's own index, not the place in the list. The pointer leads into the vector, so
// it must not be kept across SetConstellationItem, which adds and erases records.
UIIngameConstellation::ConstellationItemData* UIIngameConstellation::GetConstellationItemData(
    int32_t starIndex) {
    for (auto& item : m_listConstellation)
        if (item.starData && item.starData->tableData &&
            item.starData->tableData->index == starIndex)
            return &item;
    return nullptr;
}

UIIngameConstellation::ConstellationItemData* UIIngameConstellation::GetConstellationItemData(
    const ConstellationStarData* starData) {
    // Without this, null would match a fresh record whose starData is not filled in yet.
    if (!starData) return nullptr;
    for (auto& item : m_listConstellation)
        if (item.starData == starData) return &item;
    return nullptr;
}

void UIIngameConstellation::PlaceRewardCoin() {
    // 0.06 is the gap and 0.17 half of the 0.34 icon: a value 0.5 wide puts the icon's position
    // 0.73 left of the column. Call it after the value's text is set, or it measures the old one.
    float x = kRightColumnX - m_textRewardValue->GetWidth() - 0.06f - 0.17f;
    m_spriteRewardCoin->SetLocalPosition({x, kLowerRowY, 0});
}

// Counts through the manager, not the panel's records, so the share is right even for a landing
// that matches no item. With nothing shown it is 0 of 0, hence 0 percent.
void UIIngameConstellation::RefreshRate() {
    const auto& shown = DataManager::data().ingameConstellationData;
    int32_t clear = shown ? ConstellationManager::Instance().GetClearStarCount(*shown) : 0;
    int32_t count = shown ? static_cast<int32_t>(shown->starDatas.size()) : 0;
    m_textRate->SetText(PanelText::Format("normal037", GetRatePercent(clear, count)));
}

void UIIngameConstellation::SetConstellation() {
    // The reveal walks the list by index across waits, so it has to end before the list is resized
    // and refilled.
    if (m_showRoutine) StopRoutine(m_showRoutine);
    const auto& shown = DataManager::data().ingameConstellationData;
    const ConstellationTableData* table = shown ? shown->tableData.get() : nullptr;
    m_textConstellationName->SetText(table ? PanelText::Get(table->name_key) : std::string());
    m_textReward->SetText(PanelText::Get("normal034"));
    // The two labels of the upper row shrink together.
    CustomTextMesh::FitRow({m_textConstellationName, m_textReward});
    m_textRewardValue->SetText(
        TranslateManager::Instance().FormatNumber(table ? table->reward : 0));
    PlaceRewardCoin();
    RefreshRate();
    // Without a constellation the count is 0, which returns the remaining items to the pool and
    // leaves an empty picture.
    SetConstellationItem(shown ? shown->starDatas.size() : 0);
    if (!shown) return;
    SetConstellationData(*shown);
    m_showRoutine = StartRoutine(ShowConstellationEffect());
}

void UIIngameConstellation::SetConstellationItem(size_t count) {
    PoolingManager* pool = PoolingManager::Instance();
    while (m_listConstellation.size() < count) {
        ConstellationItemData item;
        item.starItem = pool->PopItem<ConstellationStarItem>();
        item.lineItem = pool->PopItem<ConstellationLineItem>();
        m_listConstellation.push_back(item);
    }
    // Surplus goes from the front: from 5 to 3, the first two items return to the pool and the
    // rest move up. Kept records still carry their old star until SetConstellationData overwrites
    // it.
    while (m_listConstellation.size() > count) {
        ConstellationItemData& first = m_listConstellation.front();
        if (first.starItem) pool->PushItem(first.starItem);
        if (first.lineItem) pool->PushItem(first.lineItem);
        m_listConstellation.erase(m_listConstellation.begin());
    }
    // Reused items go back to the hidden holder too, so the reveal starts from an empty picture.
    for (auto& item : m_listConstellation) {
        Util::Transform::SetParent(item.starItem, m_transRootHide, false, Vector3::zero());
        Util::Transform::SetParent(item.lineItem, m_transRootHide, false, Vector3::zero());
    }
}

void UIIngameConstellation::SetConstellationData(const ConstellationData& shown) {
    for (size_t i = 0; i < m_listConstellation.size() && i < shown.starDatas.size(); ++i) {
        ConstellationItemData& item = m_listConstellation[i];
        ConstellationStarData* star = shown.starDatas[i].get();
        item.starData = star;
        // A star without save data starts at 0. With 2 of 3 it is not clear, with 3 of 3 it is,
        // and a need of 0 counts as clear at once.
        item.currentStar = star && star->saveData ? star->saveData->star : 0;
        item.maxStar = star ? star->GetNeedStar() : 0;
        item.isClear = item.currentStar >= item.maxStar;
    }
}

void UIIngameConstellation::SetStarItem(ConstellationItemData& item) {
    if (!item.starItem || !item.starData || !item.starData->tableData) return;
    const auto& table = *item.starData->tableData;
    // Leaving the hidden holder is what makes the star visible. On a landing the item is already
    // here and the call just refreshes its look.
    Util::Transform::SetParent(item.starItem, m_transRootStar, false, GetPosition(table));
    item.starItem->SetStar(table.size, item.starData->isClear);
}

void UIIngameConstellation::SetLineItem(ConstellationItemData& item) {
    if (!item.lineItem || !item.starData || !item.starData->tableData) return;
    const auto& table = *item.starData->tableData;
    // The search covers the whole list, so a line can start at a star not revealed yet; this needs
    // SetConstellationData to have filled the records beforehand.
    ConstellationItemData* start = GetConstellationItemData(table.start);
    // A line from a star the picture does not have stays hidden.
    if (!start || !start->starData->tableData) return;
    Vector3 from = GetPosition(*start->starData->tableData);
    Util::Transform::SetParent(item.lineItem, m_transRootLine, false, from);
    // The line lights with the star it ends at, not the one it starts from.
    item.lineItem->SetLine(from, GetPosition(table), item.starData->isClear);
}

Routine UIIngameConstellation::ShowConstellationEffect() {
    // Children are switched on after this node's enable hook: from there, start next frame.
    if (!m_transRootStar->isEnabled()) co_await NextFrame{};
    // One star and its line every 0.1 seconds, so eight stars take 0.8 seconds.
    for (size_t i = 0; i < m_listConstellation.size(); ++i) {
        SetStarItem(m_listConstellation[i]);
        SetLineItem(m_listConstellation[i]);
        co_await WaitSeconds{kRevealInterval};
    }
}

// A second change during the fade restarts it, so only one rebuild follows.
void UIIngameConstellation::ChangeConstellation() {
    if (m_changeRoutine) StopRoutine(m_changeRoutine);
    m_changeRoutine = StartRoutine(DisapperConstellationEffect());
}

Routine UIIngameConstellation::DisapperConstellationEffect() {
    if (m_showRoutine) StopRoutine(m_showRoutine);
    // Items still waiting in the hidden holder have nothing to fade.
    for (auto& item : m_listConstellation) {
        if (item.lineItem && item.lineItem->isEnabled()) item.lineItem->DisappearItem();
        if (item.starItem && item.starItem->isEnabled()) item.starItem->DisappearItem();
    }
    // Items stay in place while they fade; rebuilding at once would pull them away.
    // SetConstellation then reads DataManager afresh and shows whatever is current after the wait.
    co_await WaitSeconds{kDisappearWait};
    SetConstellation();
}

void UIIngameConstellation::CallbackEffectComplete(ConstellationStarData* starData, bool isLast) {
    // A star credited to a constellation the panel does not show (the next one, while this
    // one still celebrates) lights nothing here, but its landing may still be the last one.
    if (ConstellationItemData* item = GetConstellationItemData(starData)) {
        // Each landing adds one: a star at 1 of 3 stays dark on the first and is redrawn on the
        // second. item->isClear decides when to redraw, while the lit look comes from
        // starData->isClear.
        if (!item->isClear) {
            item->currentStar += 1;
            item->isClear = item->currentStar >= item->maxStar;
            if (item->isClear) {
                SetStarItem(*item);
                SetLineItem(*item);
            }
        }
        if (item->starItem && item->starItem->isEnabled()) item->starItem->ShowParticle();
    }
    RefreshRate();

    const auto& shown = DataManager::data().ingameConstellationData;
    if (!isLast || !shown || shown->state != STATE::CLEAR_NOT_EFFECT) return;
    // The weak pointer does not keep the old constellation alive; once expired it locks to null,
    // which cannot equal shown here.
    if (isCompleteEffectPlaying() || m_celebrated.lock() == shown) return;
    m_celebrated = shown;
    m_completeRoutine = StartRoutine(CompleteConstellationEffect(shown));
}

Routine UIIngameConstellation::CompleteConstellationEffect(
    std::shared_ptr<ConstellationData> shown) {
    // Even steps grow from 1 to 1.5 and odd ones shrink back, so the count must stay even for
    // stars to end at scale 1. Six waits of 0.35 seconds last 2.1 seconds, each leaving 0.15 after
    // the 0.2 tween.
    for (int32_t k = 0; k < kPulseCount; ++k) {
        float from = k % 2 == 0 ? 1.0f : kPulseScale;
        float to = k % 2 == 0 ? kPulseScale : 1.0f;
        // No item pointer is held across a wait, so a rebuild between pulses is picked up by the
        // next one.
        for (auto& item : m_listConstellation) {
            ConstellationStarItem* star = item.starItem;
            if (!star || !star->isEnabled()) continue;
            star->StartRoutine(Util::Tween::TweenScale(star, {from, from, 1}, {to, to, 1},
                                                       kPulseTime, EASING_TYPE::easeOutCubic));
        }
        co_await WaitSeconds{kPulseWait};
    }
    m_completeConstellation->SetData(std::move(shown));
}
