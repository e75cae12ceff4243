#pragma once
// One star of the constellation book's picture: the unlit star, and over it the lit star
// whose idle twinkle starts after a random delay, so lit stars never pulse in step.
#include <string_view>

#include "data/ConstellationStarSize.h"
#include "engine/RectTransform.h"

class Animator;
class UIImage;

class UIConstellationStarItem : public RectTransform {
  public:
    static constexpr std::string_view kClassName = "UIConstellationStarItem";
    static constexpr Vector2 kBigSize{85, 84};
    static constexpr Vector2 kSmallSize{42, 42};
    static constexpr float kMaxAnimatorDelay = 3.0f;

    UIConstellationStarItem() : RectTransform("UIConstellationStarItem") {}

    // Set by the template.
    Animator* m_animComplete = nullptr;
    Node* m_transRoot = nullptr;
    UIImage* m_imgStar = nullptr;
    UIImage* m_imgDisableStar = nullptr;
    RectTransform* m_rectStar = nullptr;
    RectTransform* m_rectDisableStar = nullptr;

    void SetStar(CONSTELLATION_STAR_SIZE size, bool isClear);
    void ActiveCompleteEffect(bool isActive);
    void SetActiveAnimator();

  protected:
    void OnEnable() override;

  private:
    void StartTwinkle();
    bool m_isTwinkling = false;
};
