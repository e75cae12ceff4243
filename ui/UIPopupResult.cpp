/*
 * Shows the finished game's score against the best, then leads on to the next game. OnActivate
 * sets the texts and picks one of two trophies, and the numbers count up once the open animation
 * is over. Every button handler but play and watch leaves the popup open. Closing runs in two
 * stages: the end of the close animation sets the new game state and asks for an interstitial, and
 * the ad's callbacks then let FinishClose complete the base class's close. The music mute and the
 * coin listener last until OnDeactivate.
 */
#include "ui/UIPopupResult.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ads/AdManager.h"
#include "core/IngameData.h"
#include "core/ReplayCodec.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "data/ReplayStore.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteLibrary.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/ReplayFile.h"
#include "ui/ReplayWatch.h"
#include "ui/ResultActions.h"
#include "ui/TranslateManager.h"
#include "ui/UIManager.h"
#include "ui/UIPopupStats.h"
#include "ui/UIToast.h"
#include "util/NumberFormat.h"

namespace L = GamePopupsLayout;

namespace {
constexpr float kPanelHeight = 880;

// Called on each frame of a count-up. The grouped digits go into a local buffer of the formatter's
// maximum length.
void SetNumber(UIText* text, int64_t value) {
    char buf[NumberFormat::kMaxLength];
    text->SetText(TranslateManager::Instance().WriteNumber(value, buf));
}

// A translated text with one number ("{0} more to beat your best!"), the number grouped as
// the language writes it, kept readable should a translation's format be broken.
std::string ToScoreText(std::string_view key, int64_t gap) {
    const TranslateManager& tm = TranslateManager::Instance();
    const std::string& format = tm.GetTranslateText(key);
    const std::string number = tm.FormatNumber(gap);
    try {
        // The format comes from the translations and is known only at run time, so fmt cannot
        // check it when compiling and throws on a bad one; the bare number is then shown. The
        // argument is a string, already grouped, so a numeric specifier such as {0:d} would also
        // throw.
        return fmt::format(fmt::runtime(format), number);
    } catch (const fmt::format_error&) {
        Debug::LogError(fmt::format("Format Fail : {}", format));
        return number;
    }
}

UIImage* Star(Node* parent, float size) {
    auto* star = parent->AddChild<UIImage>("Star");
    star->SetSprite("icon_star");
    star->SetSize({size, size});
    star->color = L::kGoldColor;
    return star;
}
}  // namespace

UIPopupResult::UIPopupResult() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    m_transRootCoin = L::CoinAnchor(this);
    UIImage* panel = L::Panel(this, {620, kPanelHeight}, {0, 10});
    m_textTitle = L::Title(panel, 460);

    // The trophy: on a new best a gold star glowing in a turning burst with sparks; otherwise
    // the record's silver cup in a soft glow, with how far the best still is.
    auto* trophyRoot = panel->AddChild<RectTransform>("Trophy");
    trophyRoot->SetAnchoredPosition({0, 292});
    // TrophyPlain and TrophyEffect share one place under the same root. OnActivate shows exactly
    // one of them, by whether the score equals the best.
    m_objTrophy = trophyRoot->AddChild<RectTransform>("TrophyPlain");
    auto* glow = m_objTrophy->AddChild<UIImage>("Glow");
    glow->SetSprite("perfect_burst");
    glow->SetSize({230, 230});
    glow->SetAnchoredPosition({0, 14});
    glow->color = Color{0.55f, 0.62f, 1.0f, 0.35f};
    auto* cup = m_objTrophy->AddChild<UIImage>("Cup");
    cup->SetSprite("icon_leaderboard");
    cup->SetSize({100, 100});
    cup->preserveAspect = true;
    cup->SetAnchoredPosition({0, 14});
    cup->color = Color{0.80f, 0.86f, 1.0f, 1.0f};
    m_textToBest =
        L::Text(m_objTrophy, "TextToBest", {540, 40}, {0, -70}, 28, L::kGoldColor, false);
    m_objTrophyEffect = trophyRoot->AddChild<RectTransform>("TrophyEffect");
    m_imgTrophyBurst = m_objTrophyEffect->AddChild<UIImage>("Burst");
    m_imgTrophyBurst->SetSprite("perfect_burst");
    m_imgTrophyBurst->SetSize({300, 300});
    // Added after the burst and before the sparks, since later children draw over earlier ones:
    // the star covers the burst and the sparks fly in front of both.
    Star(m_objTrophyEffect, 150);
    auto* sparks = m_objTrophyEffect->AddChild<ParticleSystem>("Sparks");
    sparks->space = DrawSpace::UI;
    sparks->sprite = SpriteLibrary::Get("particle_spark");
    sparks->count = 14;
    sparks->lifetimeMin = 0.7f;
    sparks->lifetimeMax = 1.3f;
    sparks->speedMin = 60;
    sparks->speedMax = 160;
    sparks->startSize = 26;
    sparks->endSize = 4;
    sparks->startColor = {1.0f, 0.92f, 0.6f, 1};
    sparks->endColor = {1.0f, 0.92f, 0.6f, 0};
    sparks->additive = true;
    // The sparks run on unscaled time, like the burst's turn in Update, so a changed time scale
    // does not slow them.
    sparks->useUnscaledTime = true;

    m_textScore = L::Text(panel, "TextScore", {400, 44}, {0, 172}, 30, L::kLabelColor, false);
    m_textScoreValue =
        L::Text(panel, "TextScoreValue", {520, 84}, {0, 116}, 72, L::kTextColor, false);
    m_textBest = L::Text(panel, "TextBest", {400, 38}, {0, 48}, 26, L::kLabelColor, false);
    m_textBestValue = L::Text(panel, "TextBestValue", {460, 52}, {0, 8}, 40, L::kGoldColor, false);

    // A row of round buttons: rate, leaderboard, share, statistics, more games.
    constexpr float kRoundSize = 96;
    // Centre to centre: the five buttons stand at x = -228, -114, 0, 114 and 228, and at 96 wide
    // leave 18 between neighbours.
    constexpr float kRoundGap = 114;
    constexpr float kRoundY = -106;
    m_btnRating = L::RoundButton(panel, "BtnRating", "btn_round_gold", "icon_star",
                                 {-2 * kRoundGap, kRoundY}, kRoundSize)
                      .button;
    m_btnLeaderboard = L::RoundButton(panel, "BtnLeaderboard", "btn_round_blue", "icon_leaderboard",
                                      {-kRoundGap, kRoundY}, kRoundSize)
                           .button;
    m_btnShare = L::RoundButton(panel, "BtnShare", "btn_round_violet", "icon_share", {0, kRoundY},
                                kRoundSize)
                     .button;
    // The statistics: a small bar chart drawn on the button, in the screen's own style.
    L::Button stats = L::RoundButton(panel, "BtnStats", "btn_round_blue", "icon_share",
                                     {kRoundGap, kRoundY}, kRoundSize);
    m_btnStats = stats.button;
    // RoundButton has to be given an icon; this one is hidden and the bars below take its place.
    stats.icon->SetActive(false);
    const float bars[] = {24, 40, 31, 53};
    for (int i = 0; i < 4; ++i) {
        auto* bar = m_btnStats->AddChild<UIImage>("Bar");
        // A pivot at the bottom centre lets bars of different heights stand on one baseline, y =
        // -24. They sit at x = -24, -8, 8 and 24; at 11 wide that leaves gaps of 5. The last and
        // tallest is gold.
        bar->pivot = {0.5f, 0};
        bar->SetSize({11, bars[i]});
        bar->SetAnchoredPosition({-24.0f + 16.0f * static_cast<float>(i), -24});
        bar->color = i == 3 ? L::kGoldColor : Color::white();
    }
    m_btnMoreGames = L::RoundButton(panel, "BtnMoreGames", "btn_round_violet", "icon_more_games",
                                    {2 * kRoundGap, kRoundY}, kRoundSize)
                         .button;
    // The game just played, again on the board.
    L::Button watch =
        L::WideButton(panel, "BtnWatchReplay", "btn_blue", {420, 92}, {0, -232}, "icon_play");
    m_btnWatchReplay = watch.button;
    m_textWatchReplay = watch.text;
    L::Button play = L::WideButton(panel, "BtnPlay", "btn_green", {420, 112}, {0, -356});
    m_btnPlay = play.button;
    // Play again needs no words: a large play glyph.
    play.text->SetActive(false);
    auto* playIcon = m_btnPlay->AddChild<UIImage>("Icon");
    playIcon->SetSprite("icon_play");
    playIcon->SetSize({76, 76});
    playIcon->SetAnchoredPosition({0, 3});
    // The banner over the trophy's glow.
    m_textTitle->parent()->SetAsLastSibling();
}

int64_t UIPopupResult::CountValue(float t, int64_t target) {
    // The clamp matters because the last step of CountText usually runs past 1. Double keeps whole
    // numbers exact up to 2^53, where float stops at 2^24. For a target of 10, t = 0.25 gives 2.5
    // and shows 2, while t = 0.75 gives 7.5 and shows 8.
    double p = std::clamp(static_cast<double>(t), 0.0, 1.0);
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    return static_cast<int64_t>(std::nearbyint(p * static_cast<double>(target)));
}

int64_t UIPopupResult::PointsToBeatBest(int64_t best, int64_t score) {
    // With a best of 100, a score of 90 needs 11 more and a score of 100 still needs 1. A score
    // above the best gives 0, never a negative number.
    return best >= score ? best - score + 1 : 0;
}

void UIPopupResult::OnActivate() {
    // Held for as long as the popup is up; OnDeactivate lifts it and must stay paired with this
    // call.
    GamePopupsSound::SetForceMute(true);
    GamePopupsSound::PlaySFX(SoundManager::SFX_TYPE::RESULT);
    Data& data = DataManager::data();
    const IngameData& game = DataManager::ingame();
    // Removing first keeps a repeated activation from registering the listener twice.
    data.eventChangeUICoin.Remove(this);
    data.eventChangeUICoin.Add([this] { CheckCoin(); }, this);

    // Works only if the stored best already includes this game by the time the popup opens. A
    // score that merely equals an older best also counts as a new best here.
    // OnCompleteOpenAniamtion repeats the same test, so the two must agree.
    const bool isBest = game.score == data.bestScore();
    if (isBest)
        m_textBestValue->SetText("");
    else
        SetNumber(m_textBestValue, data.bestScore());
    // Stays blank during the open animation, as does the best when it is the same number; the
    // count-up fills them in. A best that was not reached is shown at once and does not count.
    m_textScoreValue->SetText("");
    CheckCoin();

    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal013"));
    m_textBest->SetText(tm.GetTranslateText("normal003"));
    m_textScore->SetText(tm.GetTranslateText("normal004"));
    m_textWatchReplay->SetText(tm.GetTranslateText("normal510"));

    m_objTrophy->SetActive(!isBest);
    m_objTrophyEffect->SetActive(isBest);
    if (!isBest)
        m_textToBest->SetText(
            ToScoreText("normal190", PointsToBeatBest(data.bestScore(), game.score)));
    // The angle survives from the last opening, so it is set back to start each turn from the same
    // position.
    m_imgTrophyBurst->SetLocalEulerAngles({0, 0, 0});
    PopupBaseAnimation::OnActivate();
}

void UIPopupResult::CheckCoin() {
    L::EnsureCoin(m_coin, m_transRootCoin);
}

void UIPopupResult::OnCompleteOpenAniamtion() {
    const IngameData& game = DataManager::ingame();
    const Data& data = DataManager::data();
    // A routine left from an earlier opening would write to the same text as the new one, and the
    // number would flicker between the two.
    StopRoutine(m_scoreRoutine);
    StopRoutine(m_bestRoutine);
    m_scoreRoutine = StartRoutine(CountText(m_textScoreValue, game.score));
    if (game.score == data.bestScore())
        m_bestRoutine = StartRoutine(CountText(m_textBestValue, data.bestScore()));
    PopupBaseAnimation::OnCompleteOpenAniamtion();
}

Routine UIPopupResult::CountText(UIText* text, int64_t target) {
    float t = 0;
    while (t < 1) {
        // Progress moves before the first write, so the count never shows a plain 0 for a positive
        // score unless the step rounds to it. At 60 frames a second a step is 2/60: a target of
        // 1000 shows 33, then 67, and arrives after about 30 frames.
        t += kCountSpeed * Time::deltaTime;
        SetNumber(text, CountValue(t, target));
        co_await NextFrame{};
    }
    // Writes the integer itself, without the way through double, so the final number is exact even
    // for huge targets.
    SetNumber(text, target);
}

void UIPopupResult::Update() {
    if (!m_objTrophyEffect->activeSelf()) return;
    Vector3 e = m_imgTrophyBurst->localEulerAngles();
    // Turning by subtraction makes the angle negative, and fmod keeps the sign, so it stays above
    // -360 and at most 0. Without the wrap it would grow for as long as the popup is open and lose
    // precision. At 30 degrees a second a full turn takes 12 seconds.
    e.z = std::fmod(e.z - kTrophyTurnSpeed * Time::unscaledDeltaTime, 360.0f);
    m_imgTrophyBurst->SetLocalEulerAngles(e);
}

void UIPopupResult::AddButtonEvent() {
    m_btnPlay->onClick.Add([this] { OnClickPlay(); }, this);
    m_btnRating->onClick.Add([this] { OnClickRating(); }, this);
    m_btnLeaderboard->onClick.Add([this] { OnClickLeaderboard(); }, this);
    m_btnShare->onClick.Add([this] { OnClickShare(); }, this);
    m_btnMoreGames->onClick.Add([this] { OnClickMoreGames(); }, this);
    m_btnStats->onClick.Add([this] { OnClickStats(); }, this);
    m_btnWatchReplay->onClick.Add([this] { OnClickWatchReplay(); }, this);
}

void UIPopupResult::RemoveButtonEvent() {
    for (UIButton* b : {m_btnPlay, m_btnRating, m_btnLeaderboard, m_btnShare, m_btnMoreGames,
                        m_btnStats, m_btnWatchReplay})
        b->onClick.Remove(this);
}

void UIPopupResult::OnClickPlay() {
    GamePopupsSound::PlayButton();
    // Only closes: the new game is set up in OnCompleteCloseAniamtion, so the back key, which
    // comes through here, starts one too.
    Close();
}

void UIPopupResult::OnClickRating() {
    GamePopupsSound::PlayButton();
    // The page opens outside the game: say which, or that it failed.
    const bool opened = ResultActions::OpenStorePage();
    // A failed opening is tested first; the wording for a store or another page matters only once
    // a page did open.
    const char* key = !opened                          ? "normal193"
                      : ResultActions::RatesInAStore() ? "normal191"
                                                       : "normal455";
    UIToast::Show(TranslateManager::Instance().GetTranslateText(key));
}

void UIPopupResult::OnClickLeaderboard() {
    GamePopupsSound::PlayButton();
    ResultActions::ShowLeaderboard();
}

void UIPopupResult::OnClickShare() {
    GamePopupsSound::PlayButton();
    std::string link = ResultActions::GetLink(ResultActions::LINK::SHARE);
    auto replay = ReplayStore::Last();
    // With no stored game there is nothing to attach or to quote, so the bare link is shared with
    // an empty text.
    if (!replay) {
        ResultActions::ShareText("", link);
        return;
    }
    // The link opens the browser build straight into this game; the file is for tools.
    link += "#replay=" + ReplayCodec::ToLink(*replay);
    // A failed save does not stop the sharing; it only leaves out the toast about the file. The
    // score in the text comes from the replay, so text and link speak of the same game.
    const bool saved = ReplayFile::Save(*replay).has_value();
    ResultActions::ShareText(ToScoreText("normal374", replay->score), link);
    if (saved) UIToast::Show(TranslateManager::Instance().GetTranslateText("normal375"));
}

void UIPopupResult::OnClickMoreGames() {
    GamePopupsSound::PlayButton();
    const bool opened = ResultActions::OpenDeveloperPage();
    UIToast::Show(
        TranslateManager::Instance().GetTranslateText(opened ? "normal192" : "normal193"));
}

void UIPopupResult::OnClickStats() {
    GamePopupsSound::PlayButton();
    UIManager::Instance()->OpenPopup<UIPopupStats>();
}

void UIPopupResult::OnClickWatchReplay() {
    GamePopupsSound::PlayButton();
    std::optional<ReplayData> last = ReplayStore::Last();
    if (!last) {
        UIToast::Show(TranslateManager::Instance().GetTranslateText("normal514"));
        return;
    }
    // The popup closes as play again would (the next game waits), without the interstitial.
    ReplayWatch::Watch(*last);
}

void UIPopupResult::AndroidBackKey() {
    if (IsOpenComplete()) OnClickPlay();
}

void UIPopupResult::Close() {
    // Swaps the trophies before the close animation starts: the burst and sparks vanish at once,
    // and Update returns early from then on.
    m_objTrophy->SetActive(true);
    m_objTrophyEffect->SetActive(false);
    PopupBaseAnimation::Close();
}

void UIPopupResult::OnCompleteCloseAniamtion() {
    StopRoutine(m_scoreRoutine);
    StopRoutine(m_bestRoutine);
    // Set before the ad is requested, so the next game does not depend on the ad's callbacks. The
    // base class's part of the close is left to FinishClose.
    DataManager::ingame().SetState(GAME_STATE::NEW_GAME);
    // The popup leaves when the ad opens. An ad that fails to show reports only its close,
    // so that path finishes the close too; whichever comes first does it.
    NodeRef self(this);
    // The ad may answer after the popup has been destroyed. The callback therefore holds a NodeRef
    // and not a bare this, and does nothing when the node is gone.
    auto finish = [self] {
        if (auto* popup = static_cast<UIPopupResult*>(self.get())) popup->FinishClose();
    };
    AdManager::Instance()->ShowInterstitial(AdManager::INTERSTITIAL_TYPE::NORMAL, finish, finish);
}

void UIPopupResult::FinishClose() {
    // Both ad callbacks can arrive, one when the ad opens and one when it closes. The first finds
    // the popup still in its closing state and completes it; a later one finds it disabled or in
    // another state and is ignored, so it cannot close a popup that has been opened again.
    if (!isEnabled() || popupState != POPUP_ANIMATION_STATE::CLOSE_PLAYING_ANIMATION) return;
    PopupBaseAnimation::OnCompleteCloseAniamtion();
}

void UIPopupResult::OnDeactivate() {
    GamePopupsSound::SetForceMute(false);
    DataManager::data().eventChangeUICoin.Remove(this);
    PopupBaseAnimation::OnDeactivate();
}
