/*
 * Browses the constellations as pages in a popup, with two page slots that take turns. m_mainIndex
 * names the front slot, and SetData and its helpers work on that slot alone, so the other page
 * keeps its picture while it slides out. OnActivate loads the current constellation into the front
 * slot; the arrow buttons go through SetConstellationData, which flips the slots, fills the new
 * front and slides both. Texts are set first and laid out a frame later by two short routines. The
 * builders at the end supply the popup and its pooled items by name.
 */
#include "constellation/UIPopupConstellation.h"

#include <fmt/format.h>

#include <algorithm>

#include "constellation/ConstellationData.h"
#include "constellation/ConstellationManager.h"
#include "constellation/ConstellationStarData.h"
#include "constellation/PanelText.h"
#include "constellation/UIConstellationLineItem.h"
#include "constellation/UIConstellationStarItem.h"
#include "constellation/UIIngameConstellation.h"
#include "data/ConstellationMapStarTableData.h"
#include "data/ConstellationTableData.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/Animator.h"
#include "engine/LayoutDirection.h"
#include "engine/Resources.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "util/Move.h"
#include "util/PoolingManager.h"
#include "util/Transform.h"

namespace L = GamePopupsLayout;

namespace {
// The picture's table units run 0 to 50; its centre sits at the page's origin.
constexpr Vector3 kPictureOrigin{-275, -240, 0};
constexpr float kRewardY = -300;
}  // namespace

// Builds the fixed layout only. Texts, button visibility and the picture come from SetData on
// activation.
UIPopupConstellation::UIPopupConstellation() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_transRootCoin = L::CoinAnchor(this);
    UIImage* panel = L::Panel(this, {680, 1060}, {0, -30});

    m_textName = L::Text(panel, "TextName", {460, 70}, {0, 460}, 44, L::kGoldColor, false);
    // Each wing's pivot is its inner edge, so it sits just clear of the name.
    auto wing = [&](const char* name, float pivotX) {
        // The wings are children of the name, so LayTitleWing can place them by offsets from the
        // name itself.
        auto* w = m_textName->AddChild<UIImage>(name);
        w->SetSprite("icon_star");
        w->SetSize({34, 34});
        w->pivot = {pivotX, 0.5f};
        w->color = L::kGoldColor;
        return w;
    };
    m_tarnsWingLeft = wing("WingLeft", 1);
    m_tarnsWingRight = wing("WingRight", 0);
    m_textRate = L::Text(panel, "TextRate", {460, 44}, {0, 405}, 28, L::kLabelColor, false);

    // Pages slide in and out of the panel's picture window, not across the screen.
    auto* pages = panel->AddChild<RectTransform>("RootPages");
    pages->SetSize({660, 640});
    pages->SetAnchoredPosition({0, 60});
    pages->clipChildren = true;
    // Two pages are enough: one in front and one on its way out.
    for (size_t i = 0; i < 2; ++i) {
        auto* page = pages->AddChild<RectTransform>("Page");
        page->SetSize({600, 600});
        // A page slides in the reading direction, but the star picture keeps its drawing.
        page->SetLayoutMirror(LayoutMirror::Keep);
        // Lines go in before stars so that the stars draw over the line ends.
        auto* lines = page->AddChild<RectTransform>("RootLine");
        lines->SetLocalPosition(kPictureOrigin);
        auto* stars = page->AddChild<RectTransform>("RootStar");
        stars->SetLocalPosition(kPictureOrigin);
        m_arrayTransConstellation[i] = page;
        m_arrayTransRootLine[i] = lines;
        m_arrayTransRootStar[i] = stars;
    }

    // The parts of this row start at x = 0 for now; LayRewardRow spreads them once the text widths
    // are known.
    auto* reward = panel->AddChild<RectTransform>("RootReward");
    reward->SetAnchoredPosition({0, kRewardY});
    reward->SetSize({600, 60});
    auto* check = reward->AddChild<UIImage>("ImageClearCheck");
    check->SetSprite("icon_check");
    check->SetSize({44, 44});
    check->color = Color::FromRGBA8(0x7d, 0xe8, 0x9a);
    m_rectClearCheck = check;
    m_textReward = L::Text(reward, "TextReward", {240, 50}, {0, 0}, 30, L::kTextColor, false);
    auto* coin = reward->AddChild<UIImage>("ImageRewardCoin");
    coin->SetSprite("coin_icon");
    coin->SetSize({44, 44});
    m_rectRewardCoin = coin;
    m_textRewardValue =
        L::Text(reward, "TextRewardValue", {160, 50}, {0, 0}, 32, L::kGoldColor, false);

    m_textPage = L::Text(panel, "TextPage", {300, 40}, {0, -365}, 26, L::kLabelColor, false);

    // Both arrows use the same picture and look alike here; SetArrows turns them apart.
    L::Button prev =
        L::RoundButton(panel, "BtnPrev", "btn_round_blue", "icon_play", {-250, -440}, 96);
    m_btnPrev = prev.button;
    m_imgPrevArrow = prev.icon;
    L::Button next =
        L::RoundButton(panel, "BtnNext", "btn_round_blue", "icon_play", {250, -440}, 96);
    m_btnNext = next.button;
    m_imgNextArrow = next.icon;
    L::Button back = L::WideButton(panel, "BtnBack", "btn_green", {300, 96}, {0, -440});
    m_btnBack = back.button;
    m_textBack = back.text;

    auto* hide = AddChild<Node>("RootHide");
    // Pooled items wait here, out of sight, between SetItem and SetStarData. One without table
    // data stays here.
    hide->SetActive(false);
    m_transRootHide = hide;
}

void UIPopupConstellation::OnActivate() {
    L::EnsureCoin(m_coin, m_transRootCoin);
    SetArrows();
    // The front slot is whichever the last page turn left, so the code must not assume slot 0.
    const size_t front = static_cast<size_t>(m_mainIndex);
    m_constellationData[front] = DataManager::data().currentConstellationData;
    // A slide from the previous opening may have stopped halfway. Both pages therefore get their
    // active state set again, and the front one its position, instead of relying on the slide's
    // end.
    for (auto& h : m_routineSlide) StopRoutine(h);
    m_arrayTransConstellation[1 - front]->SetActive(false);
    m_arrayTransConstellation[front]->SetActive(true);
    m_arrayTransConstellation[front]->SetLocalPosition({0, 0, 0});
    SetData();
    PopupBaseAnimation::OnActivate();
}

// Runs on each activation, so a reading direction changed between two openings is followed.
// Unturned, the arrow points right: prev gets 180 degrees in left-to-right reading and next gets
// it in right-to-left.
void UIPopupConstellation::SetArrows() {
    // The buttons trade sides in right-to-left reading but the arrow picture keeps its look:
    // each is turned to point away from the page, towards the side it leads to.
    const bool rtl = LayoutDirection::IsRightToLeft();
    m_imgPrevArrow->SetLocalEulerAngles({0, 0, rtl ? 0.0f : 180.0f});
    m_imgNextArrow->SetLocalEulerAngles({0, 0, rtl ? 180.0f : 0.0f});
}

// SetItem has to come before SetStarData: it sizes the list and clears old stars, and SetStarData
// then fills those records.
void UIPopupConstellation::SetData() {
    SetUI();
    SetItem();
    SetStarData();
    SetPage();
}

void UIPopupConstellation::SetUI() {
    const ConstellationData* data = frontConstellation();
    const ConstellationManager& cm = ConstellationManager::Instance();
    const TranslateManager& tm = TranslateManager::Instance();
    const int32_t index = data ? data->index : 0;
    // A neighbour that does not exist hides its button: at index 5 the manager is asked for 4 and
    // 6. Without data both are hidden.
    m_btnPrev->SetActive(data && cm.GetConstellationData(index - 1) != nullptr);
    m_btnNext->SetActive(data && cm.GetConstellationData(index + 1) != nullptr);
    if (!data || !data->tableData) {
        m_textName->SetText("");
        m_textRate->SetText("");
        m_textRewardValue->SetText("");
    } else {
        m_textName->SetText(tm.GetTranslateText(data->tableData->name_key));
        const int32_t stars = static_cast<int32_t>(data->starDatas.size());
        // Uses the in-game panel's own rounding, so both places show the same percentage for the
        // same counts.
        m_textRate->SetText(PanelText::Format(
            "normal033",
            UIIngameConstellation::GetRatePercent(cm.GetClearStarCount(*data), stars)));
        m_textRewardValue->SetText(tm.FormatNumber(data->tableData->reward));
    }
    m_textReward->SetText(tm.GetTranslateText("normal034"));
    m_textBack->SetText(tm.GetTranslateText("normal036"));
    // Anything past NOT_CLEAR shows the check, including a constellation whose completion has not
    // been celebrated yet. LayRewardRow reads this flag, so it must be set before the row is laid
    // out.
    m_rectClearCheck->SetActive(data &&
                                data->state != ConstellationData::CONSTELLATION_STATE::NOT_CLEAR);
    // Quick page turns could leave an earlier layout waiting for its frame; stopping it keeps one
    // of each pending.
    StopRoutine(m_routineWing);
    StopRoutine(m_routineReward);
    m_routineWing = StartRoutine(SetTitleWing());
    m_routineReward = StartRoutine(SetRewardPosi());
}

Routine UIPopupConstellation::SetTitleWing() {
    // Lets a frame pass after SetText before the fitted width is read.
    co_await NextFrame{};
    LayTitleWing();
}

void UIPopupConstellation::LayTitleWing() {
    // Half the name plus a gap of 10: a name 200 wide puts the wings' inner edges at 110 and -110.
    const float w = L::FittedWidth(m_textName) * 0.5f + 10;
    m_tarnsWingRight->SetLocalPosition({w, 0, 0});
    m_tarnsWingLeft->SetLocalPosition({-w, 0, 0});
}

Routine UIPopupConstellation::SetRewardPosi() {
    co_await NextFrame{};
    LayRewardRow();
}

// Centres check, label, coin and value as one row, with gaps of 4, 15 and 4. With widths 44, 100,
// 44 and 60 the total is 271, so the row starts at -135.5 and t is -87.5. The label's centre lands
// at -37.5, the coin's at 49.5 and the value's at 105.5, ending at 135.5.
void UIPopupConstellation::LayRewardRow() {
    const float label = L::FittedWidth(m_textReward), value = L::FittedWidth(m_textRewardValue);
    const float coin = m_rectRewardCoin->rect().width, check = m_rectClearCheck->rect().width;
    float t = 0;
    if (m_rectClearCheck->activeSelf()) {
        const float s = -(check + label + coin + value + 4 + 15 + 4) * 0.5f;
        m_rectClearCheck->SetLocalPosition({s + check * 0.5f, 0, 0});
        t = s + check + 4;
    } else {
        // Without the check, its width and its gap of 4 drop out: the same widths total 223 and
        // start at -111.5.
        t = -(label + coin + value + 15 + 4) * 0.5f;
    }
    m_textReward->SetLocalPosition({t + label * 0.5f, 0, 0});
    m_rectRewardCoin->SetLocalPosition({t + label + 15 + coin * 0.5f, 0, 0});
    m_textRewardValue->SetLocalPosition({t + label + 15 + coin + 4 + value * 0.5f, 0, 0});
}

// Fits the front page's list to its star count, reusing what is there and trading the difference
// with the pool. The other page's list is left alone because that page may still be sliding out.
// With no data the need is 0 and the list empties.
void UIPopupConstellation::SetItem() {
    const ConstellationData* data = frontConstellation();
    const size_t need = data ? data->starDatas.size() : 0;
    auto& list = m_listConstellationStar[static_cast<size_t>(m_mainIndex)];
    PoolingManager* pool = PoolingManager::Instance();
    while (list.size() < need) {
        ConstellationItemData item;
        item.starItem = pool->PopItem<UIConstellationStarItem>();
        item.lineItem = pool->PopItem<UIConstellationLineItem>();
        list.push_back(item);
    }
    while (list.size() > need) {
        if (list.front().starItem) pool->PushItem(list.front().starItem);
        if (list.front().lineItem) pool->PushItem(list.front().lineItem);
        list.erase(list.begin());
    }
    for (ConstellationItemData& item : list) {
        // Forgets the previous constellation's star, so a lookup by index cannot match a leftover
        // record.
        item.starData = nullptr;
        if (item.lineItem)
            Util::Transform::SetParent(item.lineItem, m_transRootHide, false, {0, 0, 0});
        if (item.starItem)
            Util::Transform::SetParent(item.starItem, m_transRootHide, false, {0, 0, 0});
    }
}

void UIPopupConstellation::SetStarData() {
    const ConstellationData* data = frontConstellation();
    if (!data) return;
    auto& list = m_listConstellationStar[static_cast<size_t>(m_mainIndex)];
    // Records are filled as the loop goes, so a line finds its start only at its own place in the
    // list or before it. A start star therefore has to come no later than the stars that lead from
    // it.
    for (size_t i = 0; i < data->starDatas.size() && i < list.size(); ++i) {
        ConstellationStarData* star = data->starDatas[i].get();
        list[i].starData = star;
        SetStarItem(star, list[i].starItem);
        SetLineItem(star, list[i].lineItem);
    }
}

// Moves the item from the hidden holder to the front page. If star, item or table is missing it
// returns early and the item stays hidden.
void UIPopupConstellation::SetStarItem(ConstellationStarData* starData,
                                       UIConstellationStarItem* starItem) {
    if (!starData || !starItem || !starData->tableData) return;
    const size_t front = static_cast<size_t>(m_mainIndex);
    Util::Transform::SetParent(starItem, m_arrayTransRootStar[front], false,
                               GetPosition(*starData->tableData));
    starItem->SetStar(starData->tableData->size, starData->isClear);
}

void UIPopupConstellation::SetLineItem(ConstellationStarData* starData,
                                       UIConstellationLineItem* lineItem) {
    if (!starData || !lineItem || !starData->tableData) return;
    // The line starts at the star this one leads from (itself when the table says so).
    ConstellationItemData* from = GetConstellationItemData(starData->tableData->start);
    const Vector3 end = GetPosition(*starData->tableData);
    // When the start is not found, both ends coincide and the line has no length.
    const Vector3 start = from && from->starData && from->starData->tableData
                              ? GetPosition(*from->starData->tableData)
                              : end;
    const size_t front = static_cast<size_t>(m_mainIndex);
    // The item sits at the line's start, while SetLine receives both ends in the picture's
    // coordinates.
    Util::Transform::SetParent(lineItem, m_arrayTransRootLine[front], false, start);
    lineItem->SetLine(start, end, starData->isClear);
}

UIPopupConstellation::ConstellationItemData* UIPopupConstellation::GetConstellationItemData(
    int32_t starIndex) {
    // Searches the front page only, so an equal index on the page sliding out is not returned.
    for (ConstellationItemData& item : m_listConstellationStar[static_cast<size_t>(m_mainIndex)])
        if (item.starData && item.starData->tableData &&
            item.starData->tableData->index == starIndex)
            return &item;
    return nullptr;
}

// The result is relative to the line and star roots, which already carry kPictureOrigin; adding
// the origin again would shift the picture twice.
Vector3 UIPopupConstellation::GetPosition(const ConstellationMapStarTableData& tableData) {
    return {static_cast<float>(tableData.x) * kPictureScale,
            static_cast<float>(tableData.y) * kPictureScale, 0};
}

void UIPopupConstellation::SetPage() {
    const ConstellationData* data = frontConstellation();
    const size_t count = DataManager::data().constellationDatas.size();
    const std::string word = TranslateManager::Instance().GetTranslateText("normal035");
    // The word is argument 2 but is printed first: "Page", 3 and 12 give "Page 3/12". Without data
    // the number is 0.
    m_textPage->SetText(fmt::format("{2} {0}/{1}", data ? data->index : 0, count, word));
}

// Turns one page back or forward. It returns before touching any state when there is no front
// constellation or no neighbour, so a failed turn leaves the page as it was.
void UIPopupConstellation::SetConstellationData(bool isPrev) {
    const ConstellationData* data = frontConstellation();
    if (!data) return;
    auto next =
        ConstellationManager::Instance().GetConstellationData(data->index + (isPrev ? -1 : 1));
    if (!next) return;
    const size_t left = static_cast<size_t>(m_mainIndex);
    // Flips 0 and 1. SetData works on the front slot, so the flip and the new constellation must
    // both be in place before it runs.
    m_mainIndex = 1 - m_mainIndex;
    const size_t front = static_cast<size_t>(m_mainIndex);
    m_constellationData[front] = std::move(next);
    SetData();

    RectTransform* frontPage = m_arrayTransConstellation[front];
    RectTransform* leftPage = m_arrayTransConstellation[left];
    frontPage->SetActive(true);
    leftPage->SetActive(true);
    // Going forward, the new page enters from +kPageDistance and the old one leaves to
    // -kPageDistance; going back, the signs swap.
    const float side = isPrev ? -kPageDistance : kPageDistance;
    // Placed at the side straight away, so the page is not seen where it last stood before the
    // slide moves it.
    frontPage->SetLocalPosition({side, 0, 0});
    // On a quick second turn the page that was leaving becomes the front one. Its old slide must
    // end first, or it would keep moving the page and finally switch it off.
    for (auto& h : m_routineSlide) StopRoutine(h);
    using EASING = Util::Move::EASING_TYPE;
    m_routineSlide[0] = StartRoutine(Util::Move::MoveByTime(
        frontPage, {side, 0, 0}, {0, 0, 0}, false, kPageTime, EASING::easeOutCubic));
    // Only the leaving page is switched off, and only when its move ends; until then both are
    // visible in the clipped window.
    m_routineSlide[1] = StartRoutine(
        Util::Move::MoveByTime(leftPage, {0, 0, 0}, {-side, 0, 0}, false, kPageTime,
                               EASING::easeOutCubic, [leftPage] { leftPage->SetActive(false); }));
}

bool UIPopupConstellation::isSliding() const {
    return m_routineSlide[0].IsRunning() || m_routineSlide[1].IsRunning();
}

// Handlers are registered under this, the key RemoveButtonEvent uses to take them off again.
void UIPopupConstellation::AddButtonEvent() {
    m_btnPrev->onClick.Add([this] { OnClickPrev(); }, this);
    m_btnNext->onClick.Add([this] { OnClickNext(); }, this);
    m_btnBack->onClick.Add([this] { OnClickBack(); }, this);
}

void UIPopupConstellation::RemoveButtonEvent() {
    for (UIButton* b : {m_btnPrev, m_btnNext, m_btnBack}) b->onClick.Remove(this);
}

void UIPopupConstellation::OnClickPrev() {
    GamePopupsSound::PlayButton();
    SetConstellationData(true);
}

void UIPopupConstellation::OnClickNext() {
    GamePopupsSound::PlayButton();
    SetConstellationData(false);
}

void UIPopupConstellation::OnClickBack() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupConstellation::AndroidBackKey() {
    // Back is ignored until the popup has fully opened, so the key cannot close it during its
    // opening animation.
    if (!IsOpenComplete()) return;
    GamePopupsSound::PlayButton();
    Close();
    PopupBaseAnimation::AndroidBackKey();
}

namespace {

// The caller owns the returned view. The view's raw pointers lead to nodes inside its own tree and
// live as long as it does. Each picture is stored twice, as an image and as a rectangle, but it is
// one node.
std::unique_ptr<Node> MakeStarItem() {
    auto view = std::make_unique<UIConstellationStarItem>();
    view->SetSize(UIConstellationStarItem::kSmallSize);
    auto* root = view->AddChild<RectTransform>("Root");
    auto* off = root->AddChild<UIImage>("ImageDisableStar");
    off->SetSprite("constellation_star_off");
    auto* on = root->AddChild<UIImage>("ImageStar");
    on->SetSprite("constellation_star_on");
    auto* anim = root->AddChild<Animator>("Animator");
    // A finished picture's breath: on the ambient clock, resting without input.
    anim->ambient = true;
    // Over 2.4 seconds the scale goes from 1 to 1.12 and back while the angle reaches 72 degrees.
    // That is a fifth of a turn, so a five-pointed shape shows no jump when the loop restarts at
    // 0.
    anim->AddClip("Idle", 2.4f)
        .SetLoop(true)
        .Scale({{0, {1, 1, 1}}, {1.2f, {1.12f, 1.12f, 1}}, {2.4f, {1, 1, 1}}},
               AnimatorClip::EaseInOutSine)
        .EulerZ({{0, 0}, {2.4f, 72}});
    // Starts switched off; the view gets the animator through m_animComplete.
    anim->SetActive(false);
    view->m_animComplete = anim;
    view->m_transRoot = root;
    view->m_imgStar = on;
    view->m_imgDisableStar = off;
    view->m_rectStar = on;
    view->m_rectDisableStar = off;
    return view;
}

// The image's pivot is the middle of its left edge, so its length extends from the start point and
// rotation turns about that point. It starts with zero length.
std::unique_ptr<Node> MakeLineItem() {
    auto view = std::make_unique<UIConstellationLineItem>();
    view->SetSize({0, 0});
    auto* line = view->AddChild<UIImage>("ImageLine");
    line->SetSprite("constellation_line");
    line->pivot = {0, 0.5f};
    line->SetSize({0, UIConstellationLineItem::kThickness});
    view->m_imgLine = line;
    view->m_rectTransLine = line;
    return view;
}

}  // namespace

// The popup's constructor does not register anything itself, so this has to run before the popup
// or its items are requested by name.
void RegisterConstellationBookTemplates() {
    Resources::RegisterTemplate(std::string(UIPopupConstellation::ClassName),
                                [] { return std::make_unique<UIPopupConstellation>(); });
    Resources::RegisterTemplate(std::string(UIConstellationStarItem::kClassName), MakeStarItem);
    Resources::RegisterTemplate(std::string(UIConstellationLineItem::kClassName), MakeLineItem);
}
