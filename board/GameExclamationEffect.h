#pragma once
// The line-count, edge and combo announcements: a lettering sprite (with the combo number
// beside it) that rises two tiles, fades out and goes back to the pool. Pooled: every Show*
// call starts it afresh.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/GameEnums.h"
#include "engine/Node.h"

class SpriteRenderer;
class TextMesh;
struct Sprite;

class GameExclamationEffect : public Node {
  public:
    static constexpr std::string_view kClassName = "GameExclamationEffect";
    static constexpr float kRise = 1.56f;
    static constexpr float kRiseTime = 0.3f;
    static constexpr float kFadeTime = 2.0f;
    // Space between the combo number and its lettering.
    static constexpr float kComboGap = 0.05f;
    // The combo number's line size, world units.
    static constexpr float kNumberEm = 0.8f;

    GameExclamationEffect() : Node("GameExclamationEffect") {}

    // Set by the template. The number's text and its renderer are one node here.
    SpriteRenderer* m_spriteRenderEffect = nullptr;
    TextMesh* m_textMesh = nullptr;
    TextMesh* m_textMeshRenderer = nullptr;
    // For 1, 2, 3, 4 and 5 or more lines.
    std::array<const Sprite*, 5> m_arrayLineExclamtion{};
    const Sprite* m_spriteEdge = nullptr;
    const Sprite* m_spriteCombo = nullptr;

    // The height the announcement of type (and line count) will have, and the tallest any
    // of them has (the lettering sprites of the shipped art).
    float HeightFor(EXCLAMATION_TYPE type, int32_t count) const;
    static float MaxHeight();

    void ShowRemoveLine(int32_t lineCount);
    void ShowEdge();
    void ShowCombo(int32_t combo);
    // The fade out that ends the announcement.
    void FadeIn();

  private:
    void ShowSprite(const Sprite* sprite);
    void SetColor(Color c);
    void Rise();
};
