#pragma once
// One line of the in-game constellation picture (pooled): a thin sprite from the start star
// towards the end star, dim until the end star is lit.
#include <string_view>

#include "engine/Math.h"
#include "engine/Node.h"

class SpriteRenderer;

class ConstellationLineItem : public Node {
  public:
    static constexpr std::string_view kClassName = "ConstellationLineItem";
    static constexpr float kHeight = 0.01f;
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kDimAlpha = 0.4f;

    ConstellationLineItem() : Node(std::string(kClassName)) {}

    // Set by the template. The fades' white is multiplied by the tint.
    SpriteRenderer* m_spriteLine = nullptr;
    Color m_lineTint = Color::white();

    void SetLine(Vector3 startPos, Vector3 endPos, bool isClear);
    void ChangeAlpha(bool isClear);
    void DisappearItem();
    void SetLineDistance(float distance);
    void SetAngle(float angle);
    static float GetAngle(Vector3 startPos, Vector3 endPos);
    // The line's height on the current screen: 0.01, or 1.5 output pixels when that is more.
    static float DrawnHeight();

    float distance() const { return m_distance; }
    float angle() const { return m_angle; }
    bool isFading() const { return m_fade.IsRunning(); }

  protected:
    void OnDisable() override;

  private:
    // The sprite is centred on its node: keep its start at the item's origin.
    void PlaceSprite();
    void StartFade(Color from, Color to);

    RoutineHandle m_fade;
    float m_distance = 0;
    float m_angle = 0;
};
