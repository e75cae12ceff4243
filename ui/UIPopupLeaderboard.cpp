/*
 * Shows either a leaderboard or a list of achievements in the same scrolling list. The two setters
 * store the data and pick the mode; Rebuild then refills the texts and returns the list to its
 * top, on activation, on new data while the popup is active and on a change of period. Scrolling
 * reaches BindVisibleRows through the scroll area's onValueChanged, which spreads the entries over
 * a fixed pool of row views and calls BindRow only for views whose entry changed. List rows and
 * the pinned player row are both written by ShowRow.
 */
#include "ui/UIPopupLeaderboard.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIScrollArea.h"
#include "engine/UIText.h"
#include "services/PlayerName.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

namespace {

constexpr float kListWidth = 600;
constexpr Color kRowColor{1, 1, 1, 0.03f};
constexpr Color kRowAltColor{1, 1, 1, 0.07f};
constexpr Color kHighlightColor{1.0f, 0.84f, 0.42f, 0.22f};

std::string Tr(std::string_view key) {
    return TranslateManager::Instance().GetTranslateText(key);
}

}  // namespace

UIPopupLeaderboard::UIPopupLeaderboard() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {680, 1040}, {0, -10});
    m_textTitle = L::Title(panel, 460);

    L::Button all = L::WideButton(panel, "BtnAllTime", "btn_gold", {270, 76}, {-140, 400});
    m_btnAllTime = all.button;
    m_textAllTime = all.text;
    L::Button week = L::WideButton(panel, "BtnWeek", "btn_grey", {270, 76}, {140, 400});
    m_btnWeek = week.button;
    m_textWeek = week.text;

    auto* inset = panel->AddChild<UIImage>("ListBack");
    inset->SetSprite("panel_inset");
    inset->type = UIImage::Type::Sliced;
    inset->SetSize({kListWidth + 24, kListHeight + 24});
    inset->SetAnchoredPosition({0, 60});

    m_scroll = panel->AddChild<UIScrollArea>("List");
    m_scroll->SetSize({kListWidth, kListHeight});
    m_scroll->SetAnchoredPosition({0, 60});
    m_content = m_scroll->AddChild<RectTransform>("Content");
    // Anchored to the top centre, so an anchored y of 0 shows the first entry and scrolling down
    // raises the content.
    m_content->SetAnchor({0.5f, 1});
    m_content->SetSize({kListWidth, kListHeight});
    m_scroll->content = m_content;
    m_scroll->wheelStep = 0;  // the popup's Update takes the wheel anywhere over it, row by row
    m_scroll->onValueChanged.Add([this](Vector2) { BindVisibleRows(); }, this);
    // The list is 560 high and a row 62, so at most 11 rows can touch it at once, for example
    // entries 0 to 10 at an offset of 61. The pool of 12 covers that with one to spare; a taller
    // list or lower rows need a larger pool.
    for (int32_t i = 0; i < kRowViews; ++i) m_rows[i] = MakeRow(m_content, "Row");

    m_textStatus =
        L::Text(m_scroll, "TextStatus", {kListWidth - 60, 200}, {0, 0}, 32, L::kLabelColor);

    // Said when the server could not be reached and the boards are this machine's own.
    m_textOffline = L::Text(panel, "TextOffline", {kListWidth, 44}, {0, -340}, 26, L::kLabelColor);
    m_textOffline->SetActive(false);

    auto* pinned = panel->AddChild<RectTransform>("PlayerRowRoot");
    pinned->SetSize({kListWidth, kRowHeight});
    pinned->SetAnchoredPosition({0, -272});
    m_playerRow = MakeRow(pinned, "PlayerRow");
    // MakeRow anchors a row to its parent's top, as the list needs; the pinned row is centred in
    // its own root instead.
    m_playerRow.root->SetAnchor({0.5f, 0.5f});
    m_playerRow.root->SetAnchoredPosition({0, 0});

    L::Button back = L::WideButton(panel, "BtnBack", "btn_green", {270, 96}, {140, -420});
    m_btnBack = back.button;
    m_textBack = back.text;
    L::Button out = L::WideButton(panel, "BtnSignOut", "btn_grey", {270, 96}, {-140, -420});
    m_btnSignOut = out.button;
    m_textSignOut = out.text;
}

// Builds one row's widgets and leaves it hidden with bound at -1, the state BindVisibleRows
// expects of an unused view. ShowRow is what makes it visible.
UIPopupLeaderboard::RowView UIPopupLeaderboard::MakeRow(RectTransform* parent,
                                                        std::string_view name) {
    RowView r;
    r.root = parent->AddChild<RectTransform>(std::string(name));
    r.root->SetAnchor({0.5f, 1});
    r.root->SetSize({kListWidth, kRowHeight});
    // A plain band: the tint is the whole look (a lighter stripe, or gold for the player).
    r.back = r.root->AddChild<UIImage>("Back");
    r.back->SetSize({kListWidth - 8, kRowHeight - 6});
    r.back->color = kRowColor;
    r.rank = L::Text(r.root, "TextRank", {86, 44}, {-kListWidth * 0.5f + 54, 0}, 28, L::kGoldColor,
                     false);
    r.name = L::Text(r.root, "TextName", {300, 44}, {-46, 0}, 28, L::kTextColor, false);
    r.name->alignment = TextAnchor::MiddleLeft;
    // Names run up to twenty wide letters: a little smaller at most, then cut with "…", so
    // the rows keep one size.
    r.name->resizeTextMinSize = 24;
    r.name->ellipsis = true;
    r.score = L::Text(r.root, "TextScore", {190, 44}, {kListWidth * 0.5f - 110, 0}, 28,
                      L::kTextColor, false);
    r.score->alignment = TextAnchor::MiddleRight;
    r.root->SetActive(false);
    return r;
}

UIButton* UIPopupLeaderboard::tabButton(LeaderboardPeriod p) const {
    return p == LeaderboardPeriod::ALL_TIME ? m_btnAllTime : m_btnWeek;
}

// Takes over the data and goes back to the all-time tab. May be called before the popup is active,
// since OnActivate rebuilds anyway. An empty onSignOut keeps the sign-out button hidden even for a
// signed-in player.
void UIPopupLeaderboard::SetLeaderboard(LeaderboardScreenData data,
                                        std::function<void()> onSignOut) {
    m_mode = MODE::LEADERBOARD;
    m_board = std::move(data);
    m_onSignOut = std::move(onSignOut);
    m_period = LeaderboardPeriod::ALL_TIME;
    if (activeInHierarchy()) Rebuild();
}

void UIPopupLeaderboard::SetAchievements(AchievementScreenData data) {
    m_mode = MODE::ACHIEVEMENTS;
    m_achievements = std::move(data);
    // Drops a callback left from an earlier leaderboard, so it is not kept alive or called from
    // this mode.
    m_onSignOut = nullptr;
    if (activeInHierarchy()) Rebuild();
}

void UIPopupLeaderboard::OnActivate() {
    Rebuild();
    PopupBaseAnimation::OnActivate();
}

void UIPopupLeaderboard::OnDeactivate() {
    PopupBaseAnimation::OnDeactivate();
}

void UIPopupLeaderboard::AddButtonEvent() {
    m_btnBack->onClick.Add([this] { OnClickBack(); }, this);
    m_btnSignOut->onClick.Add([this] { OnClickSignOut(); }, this);
    m_btnAllTime->onClick.Add(
        [this] {
            GamePopupsSound::PlayButton();
            SelectPeriod(LeaderboardPeriod::ALL_TIME);
        },
        this);
    m_btnWeek->onClick.Add(
        [this] {
            GamePopupsSound::PlayButton();
            SelectPeriod(LeaderboardPeriod::THIS_WEEK);
        },
        this);
}

void UIPopupLeaderboard::RemoveButtonEvent() {
    for (UIButton* b : {m_btnBack, m_btnSignOut, m_btnAllTime, m_btnWeek}) b->onClick.Remove(this);
}

void UIPopupLeaderboard::OnClickBack() {
    GamePopupsSound::PlayButton();
    Close();
}

void UIPopupLeaderboard::OnClickSignOut() {
    GamePopupsSound::PlayButton();
    // Moved to a local first, so the callback runs at most once and may itself set new data on
    // this popup without replacing the function that is running. A moved-from std::function has an
    // unspecified value, hence the explicit null.
    auto signOut = std::move(m_onSignOut);
    m_onSignOut = nullptr;
    if (signOut) signOut();
    Close();
}

void UIPopupLeaderboard::AndroidBackKey() {
    if (IsOpenComplete()) OnClickBack();
}

void UIPopupLeaderboard::SelectPeriod(LeaderboardPeriod period) {
    // Choosing the current tab again does nothing, which also keeps the scroll position. The check
    // on the mode makes the left and right keys harmless for achievements, which have no periods.
    if (m_mode != MODE::LEADERBOARD || period == m_period) return;
    m_period = period;
    Rebuild();
}

// Refers into m_board, so the reference must not be held across a call to SetLeaderboard.
const LeaderboardPage& UIPopupLeaderboard::page() const {
    return m_period == LeaderboardPeriod::ALL_TIME ? m_board.allTime : m_board.thisWeek;
}

// Counts the stored entries without looking at the ok flag; Rebuild and BindVisibleRows check that
// flag themselves and use 0 when the read failed.
int32_t UIPopupLeaderboard::entryCount() const {
    if (m_mode == MODE::ACHIEVEMENTS) return (int32_t)m_achievements.rows.size();
    return (int32_t)page().top.size();
}

void UIPopupLeaderboard::StyleTabs() {
    const bool board = m_mode == MODE::LEADERBOARD;
    m_btnAllTime->SetActive(board);
    m_btnWeek->SetActive(board);
    if (!board) return;
    const bool all = m_period == LeaderboardPeriod::ALL_TIME;
    m_btnAllTime->SetSprite(all ? "btn_gold" : "btn_grey");
    m_btnWeek->SetSprite(all ? "btn_grey" : "btn_gold");
    m_textAllTime->color = all ? L::kDarkTextColor : L::kTextColor;
    m_textWeek->color = all ? L::kTextColor : L::kDarkTextColor;
}

// Refills everything from the stored mode, period and data, so it can be called again after a
// change to any of them.
void UIPopupLeaderboard::Rebuild() {
    const bool board = m_mode == MODE::LEADERBOARD;
    m_textTitle->SetText(Tr(board ? "normal166" : "normal172"));
    m_textAllTime->SetText(Tr("normal167"));
    m_textWeek->SetText(Tr("normal168"));
    m_textBack->SetText(Tr("normal036"));
    m_textSignOut->SetText(Tr("normal169"));
    m_textOffline->SetText(Tr("normal390"));
    m_textOffline->SetActive(board && m_board.offline);
    StyleTabs();

    // Signing out needs both a signed-in player and a callback to run.
    const bool signedIn = board ? m_board.signedIn && m_onSignOut : false;
    m_btnSignOut->SetActive(signedIn);
    // Back stands to the right of the sign-out button, or in the centre when it is alone.
    m_btnBack->SetAnchoredPosition({signedIn ? 140.0f : 0.0f, -420});

    // A failed read and an empty list get different messages; with either, no entry rows are
    // shown.
    const bool ok = board ? page().ok : m_achievements.ok;
    const int32_t n = ok ? entryCount() : 0;
    if (!ok)
        m_textStatus->SetText(Tr("normal170"));
    else if (n == 0)
        m_textStatus->SetText(Tr("normal171"));
    m_textStatus->SetActive(!ok || n == 0);

    // Content as tall as all entries; the list starts at the top.
    m_content->SetSize({kListWidth, std::max(kListHeight, n * kRowHeight)});
    m_content->SetAnchoredPosition({0, 0});
    m_scroll->Clamp();
    // -2 is neither an entry index nor the hidden mark -1, so no view counts as up to date.
    // Otherwise a view bound to entry 3 would keep its old text when the data or period changes.
    for (RowView& r : m_rows) r.bound = -2;  // force a rebind
    BindVisibleRows();

    // The pinned row: the player's standing, also when it is far below the top.
    if (board && ok && m_board.signedIn) {
        // A signed-in player without an entry on this board still gets the row, with a dash for
        // the rank, the name from the board data and a text in place of the score.
        const auto& mine = page().player;
        ShowRow(m_playerRow, mine ? TranslateManager::Instance().FormatNumber(mine->rank) : "-",
                PlayerName::Clean(mine ? mine->name : m_board.playerName),
                mine ? TranslateManager::Instance().FormatNumber(mine->score) : Tr("normal179"),
                true);
    } else {
        m_playerRow.root->SetActive(false);
    }
}

// Brings the row pool in line with the scroll position. It runs on each scroll change, so views
// that already show the right entry are left alone.
void UIPopupLeaderboard::BindVisibleRows() {
    const int32_t n =
        (m_mode == MODE::LEADERBOARD ? page().ok : m_achievements.ok) ? entryCount() : 0;
    // How far the content's top has moved above the list's top.
    const float offset = std::max(0.0f, m_content->localPosition().y - kListHeight * 0.5f);
    // An offset of 200 gives 200 / 62 = 3.2, so entries 3 to 14 are bound, with 12, 13 and 14 in
    // views 0, 1 and 2. One row further down the range is 4 to 15, and only view 3 changes, from
    // entry 3 to entry 15.
    const int32_t first = std::max(0, (int32_t)std::floor(offset / kRowHeight));
    for (int32_t k = 0; k < kRowViews; ++k) {
        const int32_t index = first + k;
        // Each index keeps the same view while it stays visible (index mod count).
        RowView& row = m_rows[(size_t)(index % kRowViews)];
        // Past the last entry the view is hidden once and marked -1, so later scroll steps skip
        // it.
        if (index >= n) {
            if (row.bound != -1) {
                row.root->SetActive(false);
                row.bound = -1;
            }
            continue;
        }
        if (row.bound != index) BindRow(row, index);
    }
}

void UIPopupLeaderboard::BindRow(RowView& row, int32_t index) {
    row.bound = index;
    // The position is relative to the content, entry 3 at -186 for instance, so a bound row moves
    // along with the scrolling and needs no further placing.
    row.root->SetAnchoredPosition({0, -index * kRowHeight});
    if (m_mode == MODE::ACHIEVEMENTS) {
        const AchievementScreenRow& a = m_achievements.rows[(size_t)index];
        // Achievements reuse the three columns: the position in the list as rank, a plural text
        // built from the score as name, and the locked or unlocked label as score.
        ShowRow(row, std::to_string(index + 1),
                TranslateManager::Instance().GetPluralText("normal410", a.score),
                Tr(a.unlocked ? "normal177" : "normal178"), a.unlocked);
        // Set after ShowRow, which knows only the highlight and the plain colour; odd rows get the
        // lighter stripe here.
        row.back->color = a.unlocked ? kHighlightColor : index % 2 ? kRowAltColor : kRowColor;
        return;
    }
    const LeaderboardEntry& e = page().top[(size_t)index];
    // The player's own row is found by id and not by name; without a player entry no row is
    // highlighted.
    const bool mine = page().player && page().player->playerId == e.playerId;
    ShowRow(row, TranslateManager::Instance().FormatNumber(e.rank), PlayerName::Clean(e.name),
            TranslateManager::Instance().FormatNumber(e.score), mine);
    if (!mine) row.back->color = index % 2 ? kRowAltColor : kRowColor;
}

// Fills and shows a row, setting the colours for both cases because a reused view still carries
// those of its last entry. Callers that want stripes must set the back colour afterwards.
void UIPopupLeaderboard::ShowRow(RowView& row, const std::string& rank, const std::string& name,
                                 const std::string& score, bool highlight) {
    row.root->SetActive(true);
    row.rank->SetText(rank);
    row.name->SetText(name);
    row.score->SetText(score);
    row.back->color = highlight ? kHighlightColor : kRowColor;
    row.name->color = highlight ? L::kGoldColor : L::kTextColor;
}

void UIPopupLeaderboard::Update() {
    // Wheel and keys do nothing until the popup has fully opened.
    if (!IsOpenComplete()) return;
    // Counted in rows, positive towards the top; wheel and keys pressed in the same frame add up.
    float lines = Input::mouseScrollDelta();
    if (Input::GetKeyDown(SDLK_DOWN)) lines -= 1;
    if (Input::GetKeyDown(SDLK_UP)) lines += 1;
    // A page is 560 / 62 - 1, about 8 rows, so roughly one row of the old page stays in view.
    if (Input::GetKeyDown(SDLK_PAGEDOWN)) lines -= kListHeight / kRowHeight - 1;
    if (Input::GetKeyDown(SDLK_PAGEUP)) lines += kListHeight / kRowHeight - 1;
    if (Input::GetKeyDown(SDLK_LEFT)) SelectPeriod(LeaderboardPeriod::ALL_TIME);
    if (Input::GetKeyDown(SDLK_RIGHT)) SelectPeriod(LeaderboardPeriod::THIS_WEEK);
    // The sign turns round here: one press of the down key gives -1 line and a scroll of +62, the
    // height of a row.
    if (lines != 0) m_scroll->ScrollBy({0, -lines * kRowHeight});
}
