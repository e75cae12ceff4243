/*
 * Draws the simulated ads: a banner strip, a full-screen card for interstitial and rewarded ads,
 * and a consent form. The constructor builds all three once and hides them; the Show and Hide
 * methods then only fill in sprites and texts and switch them on or off. Presses go out through
 * onBanner, onAction, onClose and onConsent, and no press hides anything by itself. There is no
 * timer here either: after ShowCard the owner must keep calling SetCountdown for the bar, the
 * seconds and the close button to move on.
 */
#include "platform/desktop/SimulatedAdCanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ads/UIAdTouchArea.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "platform/desktop/SimulatedHouseAds.h"
#include "ui/GamePopupsLayout.h"
#include "ui/TranslateManager.h"

namespace L = GamePopupsLayout;

namespace {
constexpr Color kBannerBack = Color::FromRGBA8(0x10, 0x1a, 0x3f);
constexpr Color kBackdrop{0.01f, 0.02f, 0.07f, 0.9f};
constexpr Color kBadge = Color::FromRGBA8(0xff, 0xd8, 0x6b);
constexpr Color kBarBack{1, 1, 1, 0.15f};

std::string Tr(std::string_view key) {
    return TranslateManager::Instance().GetTranslateText(key);
}

// The banner's corner: the "Ad" badge in its top-left corner and the icon below it, both in
// the column left of the headline, so a long label ("Quảng cáo") never reaches the icon.
constexpr float kBannerBadgeScale = 0.7f;
// At scale 0.7 the badge is 23.8 high, so it reaches from 46 down to 22.2. The icon's top edge is
// at -13 + 31 = 18, which leaves a gap of about 4.
constexpr float kBannerBadgeLeft = -351, kBannerBadgeTop = 46;
constexpr float kBannerColumnRight = -221;  // the headline starts at -215
constexpr float kBannerIconSize = 62;
constexpr Vector2 kBannerIcon{-268, -13};

// Only creates the nodes and records the corner, scale and room. The back has no size or position
// until FitBadge runs, so each call here needs one after it.
SimulatedAdCanvas::Badge MakeBadge(Node* parent, float left, float top, float scale,
                                   float maxWidth) {
    SimulatedAdCanvas::Badge b;
    b.back = parent->AddChild<UIImage>("Badge");
    b.back->color = kBadge;
    b.text = L::Text(b.back, "TextAd", {60 * scale, 30 * scale}, {0, 0},
                     static_cast<int>(22 * scale), L::kDarkTextColor, false);
    b.left = left;
    b.top = top;
    b.scale = scale;
    b.maxWidth = maxWidth;
    return b;
}
}  // namespace

// The label is one word in every language but not one length ("Ad", "Anzeige"): the badge
// grows with it up to its room, keeping its top-left corner (best fit shrinks what is left).
void SimulatedAdCanvas::FitBadge(const Badge& b) {
    b.text->SetText(Tr("normal100"));
    const float s = b.scale;
    // At scale 1 with room for 440, a label 100 wide gives a text of 108 and a back of 112; a
    // short one stays at 60 and a long one stops at 436. The 4 taken off the room is the margin
    // the back adds around the text.
    const float textWidth =
        std::clamp(b.text->preferredWidth() + 8 * s, 60 * s, b.maxWidth - 4 * s);
    b.text->SetSize({textWidth, 30 * s});
    b.back->SetSize({textWidth + 4 * s, 34 * s});
    // The position is the back's centre, so half the width and half the height (17 of 34) are
    // added to the top-left corner. A new width then moves only the right edge.
    b.back->SetAnchoredPosition({b.left + (textWidth + 4 * s) * 0.5f, b.top - 17 * s});
}

// The groups are hidden only after all are built, since the Build methods set the pointers used
// here.
SimulatedAdCanvas::SimulatedAdCanvas() : Canvas("SimulatedAdCanvas") {
    sortingOrder = kSortingOrder;
    BuildBanner();
    BuildCard();
    BuildConsent();
    m_banner->SetActive(false);
    m_card->SetActive(false);
    m_consent->SetActive(false);
}

void SimulatedAdCanvas::BuildBanner() {
    auto* strip = AddChild<UIImage>("Banner");
    // The anchors span the parent's bottom edge, so a width of 0 in sizeDelta means no difference
    // from the parent's width, and only the height is fixed.
    strip->anchorMin = {0, 0};
    strip->anchorMax = {1, 0};
    strip->pivot = {0.5f, 0};
    strip->sizeDelta = {0, kBannerHeight};
    strip->SetAnchoredPosition({0, 0});
    strip->color = kBannerBack;
    m_banner = strip;

    auto* line = strip->AddChild<UIImage>("TopLine");
    line->anchorMin = {0, 1};
    line->anchorMax = {1, 1};
    line->pivot = {0.5f, 1};
    line->sizeDelta = {0, 2};
    line->color = {1, 1, 1, 0.18f};

    m_bannerIcon = strip->AddChild<UIImage>("Icon");
    m_bannerIcon->SetSize({kBannerIconSize, kBannerIconSize});
    m_bannerIcon->SetAnchoredPosition(kBannerIcon);
    m_bannerHeadline = L::Text(strip, "TextHeadline", {330, 76}, {-50, 0}, 26, L::kTextColor, true);
    L::Button action =
        L::WideButton(strip, "BtnAction", "btn_gold", {210, 62}, {224, 0}, {}, L::kDarkTextColor);
    m_bannerAction = action.text;
    action.button->raycastTarget = false;  // the whole strip is the touch area
    // The room is the column's width, -221 + 351 = 130, so the widest badge ends where the column
    // does, 6 short of the headline.
    m_bannerBadge = MakeBadge(strip, kBannerBadgeLeft, kBannerBadgeTop, kBannerBadgeScale,
                              kBannerColumnRight - kBannerBadgeLeft);
    FitBadge(m_bannerBadge);

    m_bannerTouch = strip->AddChild<UIAdTouchArea>("TouchArea");
    m_bannerTouch->Stretch();
    // The callback is looked up at the press, not now, so the owner may set or replace it after
    // construction; while it is empty a press does nothing. The other buttons work the same way.
    m_bannerTouch->onClick.Add([this] {
        if (onBanner) onBanner();
    });
}

void SimulatedAdCanvas::BuildCard() {
    auto* root = AddChild<UIImage>("AdCard");
    root->Stretch();
    root->color = kBackdrop;
    root->raycastTarget = true;  // nothing below the ad takes a press
    m_card = root;

    UIImage* panel = L::Panel(root, {640, 1000}, {0, 10});
    // Clear of the close button on the right.
    m_cardBadge = MakeBadge(panel, -292, 479, 1.0f, 440);
    FitBadge(m_cardBadge);
    // The button covers 234 to 310 across, while the badge, starting at -292 with room for 440,
    // ends at 148 at most.
    m_btnClose = panel->AddChild<UIButton>("BtnClose");
    m_btnClose->SetSprite("btn_close");
    m_btnClose->SetSize({76, 76});
    m_btnClose->SetAnchoredPosition({272, 452});
    m_btnClose->onClick.Add([this] {
        if (onClose) onClose();
    });

    m_cardImage = panel->AddChild<UIImage>("MainImage");
    m_cardImage->SetSize({576, 324});
    m_cardImage->SetAnchoredPosition({0, 222});
    m_cardIcon = panel->AddChild<UIImage>("Icon");
    m_cardIcon->SetSize({120, 120});
    m_cardIcon->SetAnchoredPosition({-218, -30});
    m_cardHeadline = L::Text(panel, "TextHeadline", {400, 70}, {60, 0}, 36, L::kGoldColor, true);
    m_cardBody = L::Text(panel, "TextBody", {560, 110}, {0, -130}, 28, L::kTextColor, true);

    L::Button action = L::WideButton(panel, "BtnAction", "btn_green", {420, 100}, {0, -262});
    m_btnAction = action.button;
    m_textAction = action.text;
    m_btnAction->onClick.Add([this] {
        if (onAction) onAction();
    });

    auto* barBack = panel->AddChild<UIImage>("BarBack");
    barBack->SetSize({540, 14});
    barBack->SetAnchoredPosition({0, -362});
    barBack->color = kBarBack;
    m_barFill = barBack->AddChild<UIImage>("BarFill");
    m_barFill->Stretch();
    // The bar keeps its full size and SetCountdown changes only fillAmount, from 0 at the start to
    // 1 when the wait is over.
    m_barFill->type = UIImage::Type::Filled;
    m_barFill->fillMethod = UIImage::FillMethod::Horizontal;
    m_barFill->color = kBadge;

    // One text for each second from 0 to kMaxCountdown, both included, so each array needs
    // kMaxCountdown + 1 places. They all lie on the same spot and SetCountdown shows at most one,
    // so a new second switches nodes instead of setting a new text.
    for (int i = 0; i <= kMaxCountdown; ++i) {
        m_rewardSeconds[static_cast<size_t>(i)] =
            L::Text(panel, "TextRewardIn", {560, 50}, {0, -410}, 28, L::kLabelColor, false);
        m_skipSeconds[static_cast<size_t>(i)] =
            L::Text(panel, "TextCloseIn", {560, 50}, {0, -410}, 28, L::kLabelColor, false);
        m_rewardSeconds[static_cast<size_t>(i)]->SetActive(false);
        m_skipSeconds[static_cast<size_t>(i)]->SetActive(false);
    }
    m_textEarned = L::Text(panel, "TextEarned", {560, 50}, {0, -410}, 30, L::kGoldColor, false);
    m_textEarned->SetActive(false);
}

void SimulatedAdCanvas::BuildConsent() {
    auto* root = AddChild<UIImage>("ConsentForm");
    root->Stretch();
    root->color = kBackdrop;
    root->raycastTarget = true;
    m_consent = root;
    UIImage* panel = L::Panel(root, {640, 660}, {0, 0});
    m_consentTitle = L::Title(panel, 460);
    m_consentBody = L::Text(panel, "TextBody", {560, 390}, {0, 60}, 28, L::kTextColor, true);
    // Agreeing and declining weigh the same: one size, one colour, side by side.
    L::Button agree = L::WideButton(panel, "BtnAgree", "btn_blue", {260, 96}, {-140, -236});
    m_btnAgree = agree.button;
    m_textAgree = agree.text;
    L::Button decline = L::WideButton(panel, "BtnDecline", "btn_blue", {260, 96}, {140, -236});
    m_btnDecline = decline.button;
    m_textDecline = decline.text;
    m_btnAgree->onClick.Add([this] {
        if (onConsent) onConsent(true);
    });
    m_btnDecline->onClick.Add([this] {
        if (onConsent) onConsent(false);
    });
}

// The icon's name stands for the ad: a call with the icon already on show returns early and leaves
// the texts as they are. After HideBanner the next call fills everything in again.
void SimulatedAdCanvas::ShowBanner(const SimulatedHouseAd& ad) {
    if (m_banner->activeSelf() && m_bannerIcon->sprite && m_bannerIcon->sprite->name == ad.icon)
        return;
    m_bannerIcon->SetSprite(ad.icon);
    FitBadge(m_bannerBadge);  // the language may have changed since the last banner
    m_bannerHeadline->SetText(Tr(ad.headlineKey));
    m_bannerAction->SetText(Tr(ad.actionKey));
    m_banner->SetActive(true);
}

void SimulatedAdCanvas::HideBanner() {
    m_banner->SetActive(false);
}

// Rewrites the prepared texts only when the language differs from the one they were last filled
// for, so most cards skip the whole loop.
void SimulatedAdCanvas::RefreshSecondTexts() {
    const int language = static_cast<int>(TranslateManager::Instance().current());
    if (language == m_textLanguage) return;
    m_textLanguage = language;
    const std::string rewardIn = Tr("normal101"), closeIn = Tr("normal103");
    for (int i = 0; i <= kMaxCountdown; ++i) {
        // The texts carry "{0}" for the seconds; a broken row shows the number alone.
        auto fill = [i](const std::string& f) {
            std::string out = f;
            size_t at = out.find("{0}");
            if (at == std::string::npos) return fmt::format("{0}", i);
            // With i = 5, "Close in {0} s" becomes "Close in 5 s". The text is searched and not
            // used as a format string, because a stray brace in a translation would make fmt
            // throw.
            return out.replace(at, 3, fmt::format("{0}", i));
        };
        m_rewardSeconds[static_cast<size_t>(i)]->SetText(fill(rewardIn));
        m_skipSeconds[static_cast<size_t>(i)]->SetText(fill(closeIn));
    }
    m_textEarned->SetText(Tr("normal102"));
}

void SimulatedAdCanvas::ShowCard(const SimulatedHouseAd& ad, bool isReward, float seconds) {
    RefreshSecondTexts();
    FitBadge(m_cardBadge);
    m_cardImage->SetSprite(ad.image);
    m_cardIcon->SetSprite(ad.icon);
    m_cardHeadline->SetText(Tr(ad.headlineKey));
    m_cardBody->SetText(Tr(ad.bodyKey));
    m_textAction->SetText(Tr(ad.actionKey));
    // SetCountdown divides by this, so it must be above zero and set before the call below. A card
    // of 0 seconds gets 0.01 and starts with a full bar.
    m_cardSeconds = std::max(0.01f, seconds);
    // -1 means no second is shown yet, which makes the SetCountdown below put up its text even if
    // the last card ended on the same number.
    m_shownSecond = -1;
    // Both sets are cleared because the card before may have been of the other kind, and
    // SetCountdown hides only a text of the current kind.
    for (UIText* t : m_rewardSeconds) t->SetActive(false);
    for (UIText* t : m_skipSeconds) t->SetActive(false);
    m_textEarned->SetActive(false);
    m_card->SetActive(true);
    m_card->SetAsLastSibling();
    SetCountdown(seconds, isReward, false);
}

// Meant to be called again and again while a card is up: the bar and the close button follow each
// call, the texts change only when the whole second does. On a 5 second card with 3.2 left the bar
// is at 1 - 3.2 / 5 = 0.36 and the text for 4 shows. isReward must stay the same for the whole
// card, as it chooses the array in which the old text is hidden.
void SimulatedAdCanvas::SetCountdown(float secondsLeft, bool isReward, bool isRewardEarned) {
    m_barFill->fillAmount = std::clamp(1.0f - secondsLeft / m_cardSeconds, 0.0f, 1.0f);
    const bool done = secondsLeft <= 0;
    // A rewarded ad may be closed at any time (early: no reward); an interstitial once its
    // wait is over.
    m_btnClose->SetActive(isReward || done);
    // Rounding up keeps 1 on screen until the time is really over. A wait longer than
    // kMaxCountdown shows that highest number until the time left falls below it.
    const int second = std::clamp(static_cast<int>(std::ceil(secondsLeft)), 0, kMaxCountdown);
    // -2 marks the finished state, apart from the seconds (0 and up) and from -1 for a fresh card.
    const int key = done ? -2 : second;
    if (key == m_shownSecond) return;
    auto& texts = isReward ? m_rewardSeconds : m_skipSeconds;
    if (m_shownSecond >= 0) texts[static_cast<size_t>(m_shownSecond)]->SetActive(false);
    m_shownSecond = key;
    // Reached once when the time runs out, since later calls find the key unchanged and return
    // above. isRewardEarned must therefore already be true on the first call with no time left.
    m_textEarned->SetActive(done && isReward && isRewardEarned);
    if (!done) texts[static_cast<size_t>(second)]->SetActive(true);
}

void SimulatedAdCanvas::HideCard() {
    m_card->SetActive(false);
}

// The texts are fetched at each showing, so the form follows a language change without the check
// the countdown texts use. Moving it to the last place among its siblings puts it after a card
// that is still up.
void SimulatedAdCanvas::ShowConsent() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_consentTitle->SetText(tm.GetTranslateText("normal334"));
    m_consentBody->SetText(tm.GetTranslateText("normal335"));
    m_textAgree->SetText(tm.GetTranslateText("normal115"));
    m_textDecline->SetText(tm.GetTranslateText("normal116"));
    m_consent->SetActive(true);
    m_consent->SetAsLastSibling();
}

void SimulatedAdCanvas::HideConsent() {
    m_consent->SetActive(false);
}

// These three read the nodes' own active flags, so there is no second record of what is shown to
// keep in step.
bool SimulatedAdCanvas::isBannerShown() const {
    return m_banner->activeSelf();
}
bool SimulatedAdCanvas::isCardShown() const {
    return m_card->activeSelf();
}
bool SimulatedAdCanvas::isConsentShown() const {
    return m_consent->activeSelf();
}
