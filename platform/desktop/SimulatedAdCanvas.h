#pragma once
// What the simulated ad network draws over the game: the bottom banner, the full-screen ad
// card (image, texts, action, countdown, close button) and the consent form. One canvas
// above the popups and below the scene fade, built once; showing an ad only switches parts
// on and fills texts, so the frames of an ad card allocate nothing.
#include <array>
#include <functional>
#include <string_view>

#include "engine/Canvas.h"

class UIButton;
class UIImage;
class UIText;
class UIAdTouchArea;
struct SimulatedHouseAd;

class SimulatedAdCanvas : public Canvas {
  public:
    static constexpr int32_t kSortingOrder = 500;
    // The standard banner (320 x 50 points) on a 360-point-wide phone: 640 x 100 canvas units
    // on a strip across the bottom of the game area.
    static constexpr float kBannerHeight = 100;
    static constexpr int kMaxCountdown = 30;

    SimulatedAdCanvas();

    void ShowBanner(const SimulatedHouseAd& ad);
    void HideBanner();
    void ShowCard(const SimulatedHouseAd& ad, bool isReward, float seconds);
    // Each frame of the card: the bar, and the second shown when it changed.
    void SetCountdown(float secondsLeft, bool isReward, bool isRewardEarned);
    void HideCard();
    void ShowConsent();
    void HideConsent();

    bool isBannerShown() const;
    bool isCardShown() const;
    bool isConsentShown() const;
    UIButton* closeButton() const { return m_btnClose; }
    UIButton* actionButton() const { return m_btnAction; }
    UIButton* agreeButton() const { return m_btnAgree; }
    UIButton* declineButton() const { return m_btnDecline; }
    UIAdTouchArea* bannerTouch() const { return m_bannerTouch; }
    UIImage* bannerIcon() const { return m_bannerIcon; }
    RectTransform* bannerStrip() const { return m_banner; }
    UIText* bannerHeadline() const { return m_bannerHeadline; }

    // The "Ad" label every ad carries: a tinted box around a word, grown from its top-left
    // corner up to maxWidth.
    struct Badge {
        UIImage* back = nullptr;
        UIText* text = nullptr;
        float left = 0, top = 0, scale = 1, maxWidth = 0;
    };
    const Badge& bannerBadge() const { return m_bannerBadge; }
    const Badge& cardBadge() const { return m_cardBadge; }

    std::function<void()> onClose, onAction, onBanner;
    std::function<void(bool agree)> onConsent;

  private:
    void BuildBanner();
    void BuildCard();
    void BuildConsent();
    void RefreshSecondTexts();
    static void FitBadge(const Badge& b);

    RectTransform* m_banner = nullptr;
    UIImage* m_bannerIcon = nullptr;
    UIText* m_bannerHeadline = nullptr;
    UIText* m_bannerAction = nullptr;
    UIAdTouchArea* m_bannerTouch = nullptr;
    Badge m_bannerBadge, m_cardBadge;

    RectTransform* m_card = nullptr;
    UIImage* m_cardImage = nullptr;
    UIImage* m_cardIcon = nullptr;
    UIText* m_cardHeadline = nullptr;
    UIText* m_cardBody = nullptr;
    UIButton* m_btnAction = nullptr;
    UIText* m_textAction = nullptr;
    UIButton* m_btnClose = nullptr;
    UIImage* m_barFill = nullptr;
    UIText* m_textEarned = nullptr;
    // One text per whole second, so a changing countdown never re-lays a text.
    std::array<UIText*, kMaxCountdown + 1> m_rewardSeconds{};
    std::array<UIText*, kMaxCountdown + 1> m_skipSeconds{};
    int m_shownSecond = -1;
    float m_cardSeconds = 1;
    int m_textLanguage = -1;

    RectTransform* m_consent = nullptr;
    UIText* m_consentTitle = nullptr;
    UIText* m_consentBody = nullptr;
    UIButton* m_btnAgree = nullptr;
    UIButton* m_btnDecline = nullptr;
    UIText* m_textAgree = nullptr;
    UIText* m_textDecline = nullptr;
};
